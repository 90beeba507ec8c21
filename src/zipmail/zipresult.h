#pragma once
// Result codes of the zip operations and their texts for the user.

#include <QString>

// The codes every zip operation returns; callers turn them into text with
// GetErrorDescription.
enum TxcdError : int {
  xerSuccess = 0,
  xerProcessStarted = 1,  // the operation runs in the background; OnCompleted brings its result
  xerEmptyZipFile = 500,
  xerSeekInZipFile = 501,
  xerEndOfZipFile = 502,
  xerOpenZipFile = 503,     // the target cannot be opened, or its folder does not exist
  xerCreateTempFile = 504,  // the temporary file next to the target cannot be created
  xerReadZipFile = 505,
  xerWriteTempZipFile = 506,
  xerWriteZipFile = 507,
  xerMoveTempFile = 508,
  xerNothingToDo = 509,  // no file could be packed; nothing was written
  xerCannotUpdateAndSpan = 510,
  xerMemory = 511,
  xerSplitSizeTooSmall = 512,
  xerSFXBinaryNotFound = 513,
  xerReadSFXBinary = 514,
  xerCannotUpdateSpanned = 515,
  xerBusy = 516,  // this zipper runs an operation already
  xerInsertDiskAbort = 517,
  xerUserAbort = 518,    // Abort was called; nothing was written
  xerNotAZipFile = 519,  // the existing target is not a zip file
  xerUninitializedString = 520,
  xerUninitializedArray = 521,
  xerInvalidArrayDimensions = 522,
  xerInvalidArrayType = 523,
  xerCannotAccessArray = 524,
  xerUnsupportedDataType = 525,
  xerWarnings = 526,      // written, but OnWarning was raised
  xerFilesSkipped = 527,  // written, but OnSkippingFile was raised for some file
  xerDiskNotEmptyAbort = 528,
  xerRemoveWithoutTemp = 529,
  xerInvalidSfxProperty = 531,
  xerInternalError = 999
};

// The text of a result code; "An unknown error occurred." for any other code.
QString GetErrorDescription(int Code);

// The result code for a libzip error code (ZIP_ER_*).
int ResultOfLibzipError(int ZipError);
