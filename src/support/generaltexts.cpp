/*
 * Defines the shared text variables and a table that pairs the address of each with an identifier,
 * so code walking the table can look a text up by name and replace it in place. The table copies
 * no text: a string assigned through a row is what the next reader of that variable gets.
 * Definitions and rows stand in the same order, one row for each variable. The strings are
 * namespace-scope objects, so a static initializer in another source file may run before they hold
 * their text.
 */
#include "support/generaltexts.h"

namespace GeneralTexts {

// In Qt an ampersand makes the next character the keyboard mnemonic: "&Add..." shows as "Add..."
// and, where the platform uses mnemonics, Alt+A triggers it. A replacement text may mark another
// letter; an ampersand meant to be seen has to be doubled.
QString slngDefAddCap = QStringLiteral("&Add...");
// The Hnt texts carry the wording of their Cap partner without the mnemonic mark, because an
// ampersand would appear literally wherever mnemonics are not parsed.
QString slngDefAddHnt = QStringLiteral("Add...");
QString slngDefDeleteCap = QStringLiteral("&Delete");
QString slngDefDeleteHnt = QStringLiteral("Delete");
QString slngDefRemoveCap = QStringLiteral("&Remove");
QString slngDefRemoveHnt = QStringLiteral("Remove");
// The mnemonic is L, not C, which keeps Close apart from Copy and Cancel when they share a window;
// "&Log file..." uses L as well.
QString slngDefCloseCap = QStringLiteral("C&lose");
QString slngDefCloseHnt = QStringLiteral("Close");
QString slngDefCopyCap = QStringLiteral("&Copy");
QString slngDefCopyHnt = QStringLiteral("Copy");
QString slngDefPasteCap = QStringLiteral("&Paste");
QString slngDefPasteHnt = QStringLiteral("Paste");
// Print, Paste and Properties all use P. When two enabled buttons in one window share a mnemonic,
// Qt treats the key as ambiguous and only moves the focus instead of clicking.
QString slngDefPrintCap = QStringLiteral("&Print...");
QString slngDefPrintHnt = QStringLiteral("Print...");
QString slngDefEditCap = QStringLiteral("&Edit");
QString slngDefEditHnt = QStringLiteral("Edit");
QString slngDefPropertiesCap = QStringLiteral("&Properties...");
QString slngDefPropertiesHnt = QStringLiteral("Properties...");
QString slngDefSaveCap = QStringLiteral("&Save");
QString slngDefSaveHnt = QStringLiteral("Save");
// The arrow is part of the text, so a replacement has to bring its own. Next and Back have no Hnt
// partner.
QString slngDefNextCap = QStringLiteral("&Next >");
QString slngDefBackCap = QStringLiteral("< &Back");
// T is the mnemonic here, again leaving C to Copy and Cancel.
QString slngDefContinueCap = QStringLiteral("Con&tinue");
QString slngDefContinueHnt = QStringLiteral("Continue");
QString slngDefFinishCap = QStringLiteral("&Finish");
QString slngDefFinishHnt = QStringLiteral("Finish");
QString slngDefBrowseCap = QStringLiteral("&Browse folder...");
QString slngDefBrowseHnt = QStringLiteral("Browse folder...");
// Without an ampersand the Cap and Hnt texts are equal, yet they stay two variables with two rows,
// so replacing one leaves the other as it was.
QString slngDefMoveUpCap = QStringLiteral("Move Up");
QString slngDefMoveUpHnt = QStringLiteral("Move Up");
QString slngDefMoveDnCap = QStringLiteral("Move Down");
QString slngDefMoveDnHnt = QStringLiteral("Move Down");
QString slngDefFileNameEmpty = QStringLiteral("<none>");
QString slngDefNoEntry = QStringLiteral("<empty>");
QString slngDefError = QStringLiteral("Error");
QString slngDefWarning = QStringLiteral("Warning");
QString slngDefInformation = QStringLiteral("Information");
// The text is "Confirm", shorter than the variable name suggests.
QString slngDefConfirmation = QStringLiteral("Confirm");
QString slngDefOkCap = QStringLiteral("&OK");
QString slngDefOkHnt = QStringLiteral("OK");
// This pair is spelled with a small d in "def". The identifiers in the table repeat that spelling,
// so a case-sensitive lookup has to use it too.
QString slngdefOptionsCap = QStringLiteral("&Options...");
QString slngdefOptionsHnt = QStringLiteral("Options...");
QString slngDefCancelCap = QStringLiteral("&Cancel");
QString slngDefCancelHnt = QStringLiteral("Cancel");
QString slngDefLogFileCap = QStringLiteral("&Log file...");
QString slngDefLogFileHnt = QStringLiteral("Log file...");
// The answers from here to "Yes to All" carry no mnemonic mark.
QString slngDefAbort = QStringLiteral("Abort");
QString slngDefRetry = QStringLiteral("Retry");
QString slngDefIgnore = QStringLiteral("Ignore");
QString slngDefYes = QStringLiteral("Yes");
QString slngDefNo = QStringLiteral("No");
QString slngDefAll = QStringLiteral("All");
QString slngDefNoToAll = QStringLiteral("No to All");
QString slngDefYesToAll = QStringLiteral("Yes to All");
QString slngDefBtnHelp = QStringLiteral("&Help");
QString slngDefConfirmCancel = QStringLiteral("Are you sure you want to abort current operation?");
QString slngDefMessageHide = QStringLiteral("Don't show this message again.");
// The %s is a printf-style placeholder: with a.txt filled in, the text reads "Processing file
// 'a.txt'...". QString::arg looks for %1 to %99 and would leave %s standing. A replacement text
// needs the placeholder too, or the name has no place to go.
QString slngDefProcessingFile = QStringLiteral("Processing file '%s'...");
QString slngDefWaitStartup = QStringLiteral("Please wait while loading...");
// Takes the remaining time as ready-made text in place of %s, under the same rule as the file
// message above.
QString slngDefTimeLeft = QStringLiteral("Time left: %s");
// Units come as singular and plural pairs in lower case, to follow a number; the user of the pair
// chooses between them, for example "1 day" but "3 days".
QString slngDefYear = QStringLiteral("year");
QString slngDefYears = QStringLiteral("years");
QString slngDefMonth = QStringLiteral("month");
QString slngDefMonths = QStringLiteral("months");
QString slngDefDay = QStringLiteral("day");
QString slngDefDays = QStringLiteral("days");
QString slngDefHour = QStringLiteral("hour");
QString slngDefHours = QStringLiteral("hours");
QString slngDefMinute = QStringLiteral("minute");
QString slngDefMinutes = QStringLiteral("minutes");
QString slngDefSecond = QStringLiteral("second");
QString slngDefSeconds = QStringLiteral("seconds");
// From here on the words start with a capital, so they suit labels and column headings rather than
// the middle of a sentence.
QString slngDefFile = QStringLiteral("File");
QString slngDefFiles = QStringLiteral("Files");
QString slngDefFileName = QStringLiteral("Filename");
QString slngDefSize = QStringLiteral("Size");
QString slngDefLocation = QStringLiteral("Location");
QString slngDefFolder = QStringLiteral("Folder");
QString slngDefFolders = QStringLiteral("Folders");
QString slngDefProperty = QStringLiteral("Property");
QString slngDefProperties = QStringLiteral("Properties");
QString slngDefValue = QStringLiteral("Value");
QString slngDefValues = QStringLiteral("Values");
QString slngDefName = QStringLiteral("Name");
QString slngDefCaption = QStringLiteral("Caption");
QString slngDefTitle = QStringLiteral("Title");
QString slngDefComment = QStringLiteral("Comment");
QString slngDefReportCap = QStringLiteral("Report");

// Hands out the table without its length, so callers loop from 0 to EntryCount - 1. The rows
// themselves are const, but the strings they point to can be changed.
const TGeneralTextEntry* Entries() {
  // The rows hold only string literals and addresses of globals, so building the table reads none
  // of the strings. With the size fixed by EntryCount, one row too many fails to compile, while
  // one too few compiles and leaves a last row with two null pointers.
  static const TGeneralTextEntry entries[EntryCount] = {
      {"*slngDefAddCap", &slngDefAddCap},
      {"*slngDefAddHnt", &slngDefAddHnt},
      {"*slngDefDeleteCap", &slngDefDeleteCap},
      {"*slngDefDeleteHnt", &slngDefDeleteHnt},
      {"*slngDefRemoveCap", &slngDefRemoveCap},
      {"*slngDefRemoveHnt", &slngDefRemoveHnt},
      {"*slngDefCloseCap", &slngDefCloseCap},
      {"*slngDefCloseHnt", &slngDefCloseHnt},
      {"*slngDefCopyCap", &slngDefCopyCap},
      {"*slngDefCopyHnt", &slngDefCopyHnt},
      {"*slngDefPasteCap", &slngDefPasteCap},
      {"*slngDefPasteHnt", &slngDefPasteHnt},
      {"*slngDefPrintCap", &slngDefPrintCap},
      {"*slngDefPrintHnt", &slngDefPrintHnt},
      {"*slngDefEditCap", &slngDefEditCap},
      {"*slngDefEditHnt", &slngDefEditHnt},
      {"*slngDefPropertiesCap", &slngDefPropertiesCap},
      {"*slngDefPropertiesHnt", &slngDefPropertiesHnt},
      {"*slngDefSaveCap", &slngDefSaveCap},
      {"*slngDefSaveHnt", &slngDefSaveHnt},
      {"*slngDefNextCap", &slngDefNextCap},
      {"*slngDefBackCap", &slngDefBackCap},
      {"*slngDefContinueCap", &slngDefContinueCap},
      {"*slngDefContinueHnt", &slngDefContinueHnt},
      {"*slngDefFinishCap", &slngDefFinishCap},
      {"*slngDefFinishHnt", &slngDefFinishHnt},
      {"*slngDefBrowseCap", &slngDefBrowseCap},
      {"*slngDefBrowseHnt", &slngDefBrowseHnt},
      {"*slngDefMoveUpCap", &slngDefMoveUpCap},
      {"*slngDefMoveUpHnt", &slngDefMoveUpHnt},
      {"*slngDefMoveDnCap", &slngDefMoveDnCap},
      {"*slngDefMoveDnHnt", &slngDefMoveDnHnt},
      {"*slngDefFileNameEmpty", &slngDefFileNameEmpty},
      {"*slngDefNoEntry", &slngDefNoEntry},
      {"*slngDefError", &slngDefError},
      {"*slngDefWarning", &slngDefWarning},
      {"*slngDefInformation", &slngDefInformation},
      {"*slngDefConfirmation", &slngDefConfirmation},
      {"*slngDefOkCap", &slngDefOkCap},
      {"*slngDefOkHnt", &slngDefOkHnt},
      {"*slngdefOptionsCap", &slngdefOptionsCap},
      {"*slngdefOptionsHnt", &slngdefOptionsHnt},
      {"*slngDefCancelCap", &slngDefCancelCap},
      {"*slngDefCancelHnt", &slngDefCancelHnt},
      {"*slngDefLogFileCap", &slngDefLogFileCap},
      {"*slngDefLogFileHnt", &slngDefLogFileHnt},
      {"*slngDefAbort", &slngDefAbort},
      {"*slngDefRetry", &slngDefRetry},
      {"*slngDefIgnore", &slngDefIgnore},
      {"*slngDefYes", &slngDefYes},
      {"*slngDefNo", &slngDefNo},
      {"*slngDefAll", &slngDefAll},
      {"*slngDefNoToAll", &slngDefNoToAll},
      {"*slngDefYesToAll", &slngDefYesToAll},
      {"*slngDefBtnHelp", &slngDefBtnHelp},
      {"*slngDefConfirmCancel", &slngDefConfirmCancel},
      {"*slngDefMessageHide", &slngDefMessageHide},
      {"*slngDefProcessingFile", &slngDefProcessingFile},
      {"*slngDefWaitStartup", &slngDefWaitStartup},
      {"*slngDefTimeLeft", &slngDefTimeLeft},
      {"*slngDefYear", &slngDefYear},
      {"*slngDefYears", &slngDefYears},
      {"*slngDefMonth", &slngDefMonth},
      {"*slngDefMonths", &slngDefMonths},
      {"*slngDefDay", &slngDefDay},
      {"*slngDefDays", &slngDefDays},
      {"*slngDefHour", &slngDefHour},
      {"*slngDefHours", &slngDefHours},
      {"*slngDefMinute", &slngDefMinute},
      {"*slngDefMinutes", &slngDefMinutes},
      {"*slngDefSecond", &slngDefSecond},
      {"*slngDefSeconds", &slngDefSeconds},
      {"*slngDefFile", &slngDefFile},
      {"*slngDefFiles", &slngDefFiles},
      {"*slngDefFileName", &slngDefFileName},
      {"*slngDefSize", &slngDefSize},
      {"*slngDefLocation", &slngDefLocation},
      {"*slngDefFolder", &slngDefFolder},
      {"*slngDefFolders", &slngDefFolders},
      {"*slngDefProperty", &slngDefProperty},
      {"*slngDefProperties", &slngDefProperties},
      {"*slngDefValue", &slngDefValue},
      {"*slngDefValues", &slngDefValues},
      {"*slngDefName", &slngDefName},
      {"*slngDefCaption", &slngDefCaption},
      {"*slngDefTitle", &slngDefTitle},
      {"*slngDefComment", &slngDefComment},
      {"*slngDefReportCap", &slngDefReportCap},
  };
  // The array is static, so the pointer stays valid for the whole run and is the same on every
  // call.
  return entries;
}

}  // namespace GeneralTexts
