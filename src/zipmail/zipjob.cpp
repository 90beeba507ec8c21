/*
 * Adds the files of a job to a zip file through libzip, reporting progress and warnings to a sink
 * as it goes. RunZipJob makes one source per entry and packAll registers them with the archive;
 * the real reading and writing happen inside zip_close, which calls entryCallback for a file's
 * data and targetCallback for the archive's bytes. Both share TJobState, whose Current tells
 * targetCallback which file the written bytes belong to. An abort is noticed both by readEntry and
 * by the cancel callback.
 */
#include "zipmail/zipjob.h"

#include <zip.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

struct TJobState;

// One listed file as a libzip source: reads it from disk and counts what was
// read (for the progress) and what libzip wrote for it (for the ratio).
struct TEntrySource {
  TJobState* State = nullptr;
  const TZipJobEntry* Entry = nullptr;
  std::FILE* File = nullptr;
  std::int64_t Pos = 0;
  std::int64_t Read = 0;    // furthest position read, so a re-read does not count twice
  std::int64_t Output = 0;  // archive bytes written while the file was open
  // Set by a read that returns no data; a close without it does not count the file as done.
  bool AtEnd = false;
  bool Opened = false;
  bool Completed = false;
  int LastPercent = -1;
  zip_error_t Error;
};

// Shared by the callbacks of one run. It refers to the caller's job, sink and abort flag without
// copying them, so these must outlive the run.
struct TJobState {
  TJobState(const TZipJob& AJob, IZipJobSink& ASink, const std::atomic<bool>& AAbort)
      : Job(AJob), Sink(ASink), Abort(AAbort) {}
  const TZipJob& Job;
  IZipJobSink& Sink;
  const std::atomic<bool>& Abort;
  zip_source_t* Target = nullptr;  // libzip's file source of the zip file, behind the counting source
  zip_error_t TargetError;
  // Held by pointer because libzip keeps each element's address as callback data, which must not
  // move when the vector grows.
  std::vector<std::unique_ptr<TEntrySource>> Sources;
  TEntrySource* Current = nullptr;  // the file whose data is being written
  TEntrySource* Failed = nullptr;   // the file that could not be read
  std::int64_t BytesTotal = 0;
  std::int64_t BytesDone = 0;    // of the completed files
  std::int64_t BytesOutput = 0;  // written for the new entries
  int FilesProcessed = 0;
  int LastGlobalPercent = -1;
  bool Warned = false;
};

// Rounds down, so 100 appears only when the whole is reached: 999 of 1000 gives 99. An empty whole
// gives 0, which avoids dividing by zero.
int percentOf(std::int64_t Part, std::int64_t Whole) {
  if (Whole <= 0 || Part <= 0) return 0;
  return Part >= Whole ? 100 : int(Part * 100 / Whole);
}

// Percent saved, as zip tools show it.
int ratioOf(std::int64_t In, std::int64_t Out) {
  if (In <= 0) return 0;
  // Adding half of In rounds to the nearest percent: 200 bytes in and 50 out give (5000 + 100) /
  // 200 = 25, so 75 saved. Output larger than the input would give a negative figure and is shown
  // as 0.
  const std::int64_t r = 100 - (Out * 100 + In / 2) / In;
  return r < 0 ? 0 : r > 100 ? 100 : int(r);
}

// Skipped files count as dealt with: three sources, one of them processed, and one skipped file
// make nFilesPercent 2 of 4, so 50. Bytes of the file still open are added through Current.
xcdGlobalStatusParams globalParams(const TJobState& S) {
  xcdGlobalStatusParams g;
  g.nFilesTotal = int(S.Sources.size()) + S.Job.FilesSkipped;
  g.nFilesProcessed = S.FilesProcessed;
  g.nFilesSkipped = S.Job.FilesSkipped;
  g.nFilesPercent = percentOf(S.FilesProcessed + S.Job.FilesSkipped, g.nFilesTotal);
  g.lBytesTotal = S.BytesTotal;
  g.lBytesProcessed = S.BytesDone + (S.Current ? S.Current->Read : 0);
  g.lBytesSkipped = S.Job.BytesSkipped;
  g.nBytesPercent = percentOf(g.lBytesProcessed, g.lBytesTotal);
  g.lBytesOutput = S.BytesOutput;
  g.nCompressionRatio = ratioOf(g.lBytesProcessed, g.lBytesOutput);
  return g;
}

// Reports the overall progress when its percentage changed.
void emitGlobal(TJobState& S) {
  const xcdGlobalStatusParams g = globalParams(S);
  if (g.nBytesPercent == S.LastGlobalPercent) return;
  S.LastGlobalPercent = g.nBytesPercent;
  S.Sink.GlobalStatus(g);
}

void emitFile(TEntrySource& E) {
  xcdFileStatusParams f;
  f.szFilename = E.Entry->SourceName;
  f.lSize = E.Entry->Size;
  f.lCompressedSize = E.Output;
  f.lBytesProcessed = E.Read;
  f.nBytesPercent = E.Completed ? 100 : percentOf(E.Read, E.Entry->Size);
  f.nCompressionRatio = ratioOf(E.Read, E.Output);
  f.bFileCompleted = E.Completed;
  E.LastPercent = f.nBytesPercent;
  E.State->Sink.FileStatus(f);
}

// Current is cleared before its bytes go into BytesDone and emitGlobal runs; were it still set,
// globalParams would count the file twice.
void completeEntry(TEntrySource& E) {
  TJobState& S = *E.State;
  E.Completed = true;
  S.Current = nullptr;
  S.BytesDone += E.Read;
  ++S.FilesProcessed;
  emitFile(E);
  // Size comes from the job, so a file that grew or shrank since then yields a different number of
  // bytes. It is still packed, with a warning.
  if (E.Read != E.Entry->Size) {
    S.Warned = true;
    S.Sink.Warning(xcdWarningParams{E.Entry->SourceName, xwnFileChangedSize});
  }
  emitGlobal(S);
}

zip_int64_t readEntry(TEntrySource& E, void* Data, zip_uint64_t Len) {
  TJobState& S = *E.State;
  if (S.Abort) {
    zip_error_set(&E.Error, ZIP_ER_CANCELLED, 0);
    return -1;
  }
  const std::size_t n = std::fread(Data, 1, std::size_t(Len), E.File);
  // A short read alone is no error: the tail of the file is returned, and the next read gives 0,
  // which sets AtEnd.
  if (n < Len && std::ferror(E.File)) {
    zip_error_set(&E.Error, ZIP_ER_READ, errno);
    S.Failed = &E;
    return -1;
  }
  E.Pos += std::int64_t(n);
  if (E.Pos > E.Read) E.Read = E.Pos;
  if (n == 0) E.AtEnd = true;
  if (percentOf(E.Read, E.Entry->Size) != E.LastPercent) emitFile(E);
  emitGlobal(S);
  return zip_int64_t(n);
}

zip_int64_t entryCallback(void* UserData, void* Data, zip_uint64_t Len, zip_source_cmd_t Cmd) {
  TEntrySource& E = *static_cast<TEntrySource*>(UserData);
  switch (Cmd) {
    case ZIP_SOURCE_OPEN:
      E.File = std::fopen(QFile::encodeName(E.Entry->SourceName).constData(), "rb");
      if (!E.File) {
        zip_error_set(&E.Error, ZIP_ER_OPEN, errno);
        E.State->Failed = &E;
        return -1;
      }
      // Pos restarts but Read stays, so a second pass over the file does not move the progress
      // back.
      E.Pos = 0;
      E.AtEnd = false;
      E.State->Current = &E;
      if (!E.Opened) {
        E.Opened = true;
        emitFile(E);
        emitGlobal(*E.State);  // the first file's start is the overall 0 %
      }
      return 0;
    case ZIP_SOURCE_READ:
      return readEntry(E, Data, Len);
    case ZIP_SOURCE_CLOSE:
      if (E.File) std::fclose(E.File);
      E.File = nullptr;
      // A close before the end, for instance after a read error, leaves the file uncounted; the
      // next line clears Current for that case.
      if (E.AtEnd && !E.Completed) completeEntry(E);
      E.State->Current = nullptr;
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, Data, Len, &E.Error);
      if (!st) return -1;
      zip_stat_init(st);
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      st->size = zip_uint64_t(E.Entry->Size);
      st->mtime = time_t(E.Entry->MTime);
      return sizeof(*st);
    }
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to =
          zip_source_seek_compute_offset(zip_uint64_t(E.Pos), zip_uint64_t(E.Entry->Size), Data, Len, &E.Error);
      if (to < 0) return -1;
      if (fseeko(E.File, off_t(to), SEEK_SET) != 0) {
        zip_error_set(&E.Error, ZIP_ER_SEEK, errno);
        return -1;
      }
      E.Pos = to;
      // Data may follow again after a seek, so the end must be reached anew before the file counts
      // as complete.
      E.AtEnd = false;
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return E.Pos;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&E.Error, Data, Len);
    // The TEntrySource itself is not deleted here: TJobState owns it, and RunZipJob releases its
    // error at the end.
    case ZIP_SOURCE_FREE:
      if (E.File) std::fclose(E.File);
      E.File = nullptr;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&E.Error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// Keeps the error of the wrapped file source, so that libzip sees it through ours.
zip_int64_t targetFailed(TJobState& S) {
  const zip_error_t* e = zip_source_error(S.Target);
  zip_error_set(&S.TargetError, zip_error_code_zip(e), zip_error_code_system(e));
  return -1;
}

zip_int64_t seekArgsFailed(TJobState& S) {
  zip_error_set(&S.TargetError, ZIP_ER_INVAL, 0);
  return -1;
}

// The zip file itself: libzip's own file source (temporary file, rename on
// commit), passed through so that the bytes written for each entry can be counted.
zip_int64_t targetCallback(void* UserData, void* Data, zip_uint64_t Len, zip_source_cmd_t Cmd) {
  TJobState& S = *static_cast<TJobState*>(UserData);
  zip_source_t* t = S.Target;
  switch (Cmd) {
    case ZIP_SOURCE_OPEN:
      return zip_source_open(t) < 0 ? targetFailed(S) : 0;
    case ZIP_SOURCE_READ: {
      const zip_int64_t n = zip_source_read(t, Data, Len);
      return n < 0 ? targetFailed(S) : n;
    }
    case ZIP_SOURCE_CLOSE:
      return zip_source_close(t) < 0 ? targetFailed(S) : 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, Data, Len, &S.TargetError);
      if (!st) return -1;
      return zip_source_stat(t, st) < 0 ? targetFailed(S) : zip_int64_t(sizeof(*st));
    }
    case ZIP_SOURCE_SEEK: {
      auto* a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, Data, Len, &S.TargetError);
      if (!a) return seekArgsFailed(S);
      return zip_source_seek(t, a->offset, a->whence) < 0 ? targetFailed(S) : 0;
    }
    case ZIP_SOURCE_TELL: {
      const zip_int64_t n = zip_source_tell(t);
      return n < 0 ? targetFailed(S) : n;
    }
    case ZIP_SOURCE_BEGIN_WRITE:
      return zip_source_begin_write(t) < 0 ? targetFailed(S) : 0;
    case ZIP_SOURCE_WRITE: {
      const zip_int64_t n = zip_source_write(t, Data, Len);
      if (n < 0) return targetFailed(S);
      // Current is null while no listed file is open, so bytes such as the central directory's do
      // not enter the compression ratio.
      if (S.Current) {
        S.Current->Output += n;
        S.BytesOutput += n;
      }
      return n;
    }
    case ZIP_SOURCE_SEEK_WRITE: {
      auto* a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, Data, Len, &S.TargetError);
      if (!a) return seekArgsFailed(S);
      return zip_source_seek_write(t, a->offset, a->whence) < 0 ? targetFailed(S) : 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
      const zip_int64_t n = zip_source_tell_write(t);
      return n < 0 ? targetFailed(S) : n;
    }
    case ZIP_SOURCE_COMMIT_WRITE:
      return zip_source_commit_write(t) < 0 ? targetFailed(S) : 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
      zip_source_rollback_write(t);
      return 0;
    case ZIP_SOURCE_REMOVE:
      // libzip removes the zip file when nothing is left in it.
      if (QFile::exists(S.Job.ZipFileName) && !QFile::remove(S.Job.ZipFileName)) {
        zip_error_set(&S.TargetError, ZIP_ER_REMOVE, errno);
        return -1;
      }
      return 0;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&S.TargetError, Data, Len);
    // Freeing the counting source ends the wrapped one too; once the archive is open, this is the
    // only place that releases Target.
    case ZIP_SOURCE_FREE:
      zip_source_free(t);
      S.Target = nullptr;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
      zip_error_set(&S.TargetError, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// libzip polls this during zip_close and stops on a non-zero answer, which also covers stretches
// without a call to readEntry.
int cancelCallback(zip_t*, void* UserData) { return static_cast<TJobState*>(UserData)->Abort ? 1 : 0; }

int resultOf(const zip_error_t* Error) { return ResultOfLibzipError(zip_error_code_zip(Error)); }

// libzip writes Deflate at levels 1 ... 9, stores at level 0, and BZip2 when asked
// for and built in; Deflate64 and anything else become Deflate.
int setCompression(zip_t* Za, zip_uint64_t Index, const TZipJob& Job) {
  const zip_uint32_t level = zip_uint32_t(Job.CompressionLevel > 9 ? 9 : Job.CompressionLevel);
  zip_int32_t method = ZIP_CM_DEFLATE;
  if (level == 0 || Job.CompressionMethod == xcmStored)
    method = ZIP_CM_STORE;
  else if (Job.CompressionMethod == xcmBZip2)
    method = ZIP_CM_BZIP2;
  if (zip_set_file_compression(Za, Index, method, method == ZIP_CM_STORE ? 0 : level) == 0) return xerSuccess;
  // Only a refused BZip2 is tried again, as Deflate at the same level; a failure with Deflate or
  // store is final.
  if (method != ZIP_CM_BZIP2 || zip_set_file_compression(Za, Index, ZIP_CM_DEFLATE, level) < 0)
    return resultOf(zip_get_error(Za));
  return xerSuccess;
}

int setEncryption(zip_t* Za, zip_uint64_t Index, const TZipJob& Job) {
  if (Job.Password.isEmpty()) return xerSuccess;
  const QByteArray password = Job.Password.toUtf8();
  // Traditional encryption is tried only for xemCompatible. When libzip refuses it, and for any
  // other method, the entry gets AES-256; if that fails as well, the error is returned and packAll
  // gives up the run.
  if (Job.EncryptionMethod == xemCompatible &&
      zip_file_set_encryption(Za, Index, ZIP_EM_TRAD_PKWARE, password.constData()) == 0)
    return xerSuccess;
  if (zip_file_set_encryption(Za, Index, ZIP_EM_AES_256, password.constData()) == 0) return xerSuccess;
  return resultOf(zip_get_error(Za));
}

int addEntry(zip_t* Za, TEntrySource& E, const TZipJob& Job) {
  zip_source_t* src = zip_source_function(Za, entryCallback, &E);
  if (!src) return resultOf(zip_get_error(Za));
  // With ZIP_FL_OVERWRITE an entry of the same stored name is replaced, where a plain add would
  // fail.
  const zip_int64_t index =
      zip_file_add(Za, E.Entry->StoredName.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  // zip_file_add takes over the source only on success, so after a failure it must be freed here.
  // Once added it belongs to the archive, and the later errors in this method must not free it.
  if (index < 0) {
    zip_source_free(src);
    return resultOf(zip_get_error(Za));
  }
  int result = setCompression(Za, zip_uint64_t(index), Job);
  if (result == xerSuccess) result = setEncryption(Za, zip_uint64_t(index), Job);
  // The Unix mode belongs in the upper 16 bits of the attributes: 0100644 (0x81A4) becomes
  // 0x81A40000.
  if (result == xerSuccess &&
      zip_file_set_external_attributes(Za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, E.Entry->Mode << 16) < 0)
    result = resultOf(zip_get_error(Za));
  return result;
}

// Builds a chain in which the archive owns the counting source and that one the file source. On
// failure it returns null with the reason in Result, after releasing what was built.
zip_t* openTarget(TJobState& S, int& Result) {
  zip_error_t error;
  zip_error_init(&error);
  zip_t* za = nullptr;
  S.Target = zip_source_file_create(QFile::encodeName(S.Job.ZipFileName).constData(), 0, -1, &error);
  if (S.Target) {
    if (zip_source_t* counting = zip_source_function_create(targetCallback, &S, &error)) {
      za = zip_open_from_source(counting, ZIP_CREATE, &error);
      if (!za) zip_source_free(counting);  // frees the file source as well
    } else {
      zip_source_free(S.Target);
    }
  }
  Result = za ? xerSuccess : resultOf(&error);
  zip_error_fini(&error);
  return za;
}

int packAll(TJobState& S) {
  int result = xerSuccess;
  zip_t* za = openTarget(S, result);
  if (!za) return result;
  zip_register_cancel_callback_with_state(za, cancelCallback, nullptr, &S);
  for (auto& e : S.Sources) {
    result = addEntry(za, *e, S.Job);
    if (result != xerSuccess) {
      zip_discard(za);
      return result;
    }
  }
  if (S.Abort) {
    zip_discard(za);
    return xerUserAbort;
  }
  // Everything is read, packed and written here, into a temporary file that
  // replaces the zip file only at the very end.
  if (zip_close(za) < 0) {
    // The error lives in the archive handle, so it is read before zip_discard frees it. A failed
    // zip_close leaves the handle allocated, hence the discard.
    result = resultOf(zip_get_error(za));
    zip_discard(za);  // libzip has removed the temporary file already
    // An abort takes precedence over a read failure. One file that cannot be opened or read ends
    // the whole run with xerNothingToDo, not just its own entry.
    if (S.Abort) return xerUserAbort;
    if (S.Failed) {
      S.Sink.SkippingFile(xcdSkippingFileParams{S.Failed->Entry->SourceName, xsrReadError});
      return xerNothingToDo;
    }
    return result;
  }
  // Sent directly with 100 filled in: emitGlobal would drop a repeated percentage, and a job of
  // only empty files would stay at 0 %.
  xcdGlobalStatusParams g = globalParams(S);
  g.nBytesPercent = g.nFilesPercent = 100;
  S.Sink.GlobalStatus(g);
  if (S.Job.FilesSkipped > 0) return xerFilesSkipped;
  return S.Warned ? xerWarnings : xerSuccess;
}

}  // namespace

int RunZipJob(const TZipJob& Job, IZipJobSink& Sink, const std::atomic<bool>& Abort,
              xcdProcessCompletedParams& Completed) {
  TJobState state(Job, Sink, Abort);
  zip_error_init(&state.TargetError);
  for (const TZipJobEntry& entry : Job.Entries) {
    auto source = std::make_unique<TEntrySource>();
    source->State = &state;
    source->Entry = &entry;
    zip_error_init(&source->Error);
    state.BytesTotal += entry.Size;
    state.Sources.push_back(std::move(source));
  }
  const int result = packAll(state);
  const xcdGlobalStatusParams g = globalParams(state);
  Completed.nFilesTotal = g.nFilesTotal;
  // A failed run has saved nothing, so it reports no processed files even if some were read; the
  // byte counts still show how far it got.
  Completed.nFilesProcessed =
      result == xerSuccess || result == xerWarnings || result == xerFilesSkipped ? state.FilesProcessed : 0;
  Completed.nFilesSkipped = g.nFilesSkipped;
  Completed.lBytesTotal = g.lBytesTotal;
  Completed.lBytesProcessed = g.lBytesProcessed;
  Completed.lBytesSkipped = g.lBytesSkipped;
  Completed.lBytesOutput = g.lBytesOutput;
  Completed.nCompressionRatio = g.nCompressionRatio;
  Completed.xResult = result;
  // packAll has closed or discarded the archive by now, so no callback will use these errors
  // again.
  for (auto& source : state.Sources) zip_error_fini(&source->Error);
  zip_error_fini(&state.TargetError);
  return result;
}
