/*
 * Two stateless switches turn the outcome of a zip operation into something to show the user.
 * ResultOfLibzipError narrows libzip's many codes to the smaller set in TxcdError, and
 * GetErrorDescription gives the fixed English sentence for a value of that set. A raw libzip code
 * has to go through the first before it reaches the second, because the number ranges overlap:
 * ZIP_ER_MULTIDISK is 1 in libzip, and 1 here reads as a background process that has started.
 */
#include "zipmail/zipresult.h"

#include <zip.h>

// The cases are plain numbers, not TxcdError names, so a code added or renumbered in the enum must
// be changed here by hand; the compiler does not link the two. Any int is accepted: 530, which the
// enum leaves out, falls to the default text.
QString GetErrorDescription(int Code) {
  switch (Code) {
    case 0:
      return QStringLiteral("Operation completed successfully.");
    case 1:
      return QStringLiteral("The background process has been started.");
    case 500:
      return QStringLiteral("The zip file contains no files.");
    case 501:
      return QStringLiteral("Cannot seek in the zip file.");
    case 502:
      return QStringLiteral("Premature end of zip file encountered.");
    case 503:
      return QStringLiteral("Cannot open zip file.");
    case 504:
      return QStringLiteral("Cannot create temporary file.");
    case 505:
      return QStringLiteral("Cannot read from zip file.");
    case 506:
      return QStringLiteral("Cannot write to temp file.");
    case 507:
      return QStringLiteral("Cannot write to zip file.");
    case 508:
      return QStringLiteral("Cannot move temporary file to target zip file.");
    case 509:
      return QStringLiteral("No files were processed.");
    case 510:
      return QStringLiteral("You cannot update a zip file and let the zip file span.");
    case 511:
      return QStringLiteral("Out of memory.");
    case 512:
      return QStringLiteral("The split size is too small. Cannot create valid split zip file.");
    case 513:
      return QStringLiteral("Cannot find or open the self-extractor binary module.");
    case 514:
      return QStringLiteral("Cannot read the self-extractor binary module.");
    case 515:
      return QStringLiteral("Cannot update a spanned or split zip file.");
    case 516:
      return QStringLiteral("This instance of the zipping module is already processing something.");
    case 517:
      return QStringLiteral(
          "The user aborted the request to insert a new disk (or no InsertDisk event was implemented).");
    case 518:
      return QStringLiteral("Operation aborted by user.");
    case 519:
      return QStringLiteral("The specified zip file is not a valid zip file.");
    case 520:
      return QStringLiteral("Uninitialized string received.");
    case 521:
      return QStringLiteral("Uninitialized array received.");
    case 522:
      return QStringLiteral("Invalid number or dimensions in received array.");
    case 523:
      return QStringLiteral("Invalid array data type received.");
    case 524:
      return QStringLiteral("Cannot access array data.");
    case 525:
      return QStringLiteral("Invalid data type received. Only strings and arrays of bytes are accepted.");
    case 526:
      return QStringLiteral("At least one 'Warning' event was triggered because of a recoverable error.");
    case 527:
      return QStringLiteral(
          "At least one 'SkippingFile' event was triggered because an error prevented a file from being processed.");
    case 528:
      return QStringLiteral("The user aborted the operation when informed that a newly inserted disk was not empty.");
    case 529:
      return QStringLiteral("Cannot remove files without using a temp file.");
    case 531:
      return QStringLiteral("The SfxProgramGroupItems or SfxExtensionsToRegister contains an invalid item.");
    case 999:
      return QStringLiteral("An unexpected error occured.");
    default:
      return QStringLiteral("An unknown error occurred.");
  }
}

// Expects libzip's own code, not the system errno that can accompany it. Several codes share one
// result, so the exact cause cannot be recovered from the return value.
int ResultOfLibzipError(int ZipError) {
  switch (ZipError) {
    case ZIP_ER_OK:
      return xerSuccess;
    case ZIP_ER_MULTIDISK:
      return xerCannotUpdateSpanned;
    case ZIP_ER_RENAME:
      return xerMoveTempFile;
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
      return xerSeekInZipFile;
    // A failed read and data that arrives but fails its checksum or cannot be decompressed get the
    // same answer: the archive's content cannot be obtained.
    case ZIP_ER_READ:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
      return xerReadZipFile;
    // The archive is built in a temporary file, but what the user cannot write is the zip file.
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE:
      return xerWriteZipFile;
    case ZIP_ER_NOENT:
    case ZIP_ER_EXISTS:
    case ZIP_ER_OPEN:
    case ZIP_ER_RDONLY:
      return xerOpenZipFile;
    case ZIP_ER_TMPOPEN:
      return xerCreateTempFile;
    case ZIP_ER_MEMORY:
      return xerMemory;
    case ZIP_ER_EOF:
      return xerEndOfZipFile;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
      return xerNotAZipFile;
    // libzip reports this when a cancel callback stops it, so a user's abort ends as 518 and not
    // as a failure.
    case ZIP_ER_CANCELLED:
      return xerUserAbort;
    // Codes without a case, such as ZIP_ER_INVAL or ones a newer libzip adds, become 999 and so
    // cannot pass for success.
    default:
      return xerInternalError;
  }
}
