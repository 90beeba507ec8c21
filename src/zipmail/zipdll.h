#pragma once
// Binding of the zip library (libzip): checked once at start-up against the
// minimum version. Without an accepted library the program runs on and the zip
// commands explain why they are unavailable.

#include <QString>

#include "support/version.h"

// "libzip": the library's name in the messages and the information lines.
QString ZipLibraryName();
// The address the unavailability messages point to.
QString ZipDownloadAddress();
// The oldest accepted libzip: 1.6.0, the first with a cancel callback, which Abort relies on.
TVersionTriple ZipMinimumVersion();

// Binds the library unless it is bound already: checks its version and, when it
// is accepted, adds the library's lines to InfoLines; otherwise ZipUnavailableText
// tells why zipping is not available.
void LoadZipDll();
// Releases the binding (program end); LoadZipDll may bind again afterwards.
void UnloadZipDll();
// True when the library is bound; otherwise, with ShowMessage, shows
// ZipUnavailableText as an error with OK.
bool ZipDllAvailable(bool ShowMessage);
// Why zipping is not available.
QString ZipUnavailableText();

// The version text the binding read: the override when one is set, else
// zip_libzip_version().
QString ZipLibraryVersionText();
// Makes LoadZipDll see Version instead of the library's own; empty removes the
// override. For tests of the version check.
void SetZipLibraryVersionOverride(const QString& Version);
// Full path of the loaded libzip shared object; empty when it cannot be found.
QString ZipLibraryPath();
