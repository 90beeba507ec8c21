/*
 * Declares the texts as changeable globals, together with the table type and accessor that reach
 * them by identifier. A new text needs four matching edits: the extern line here, its definition,
 * its table row and a higher EntryCount. Code that reads a variable at the moment of display sees
 * the current text, whereas a QString copied earlier keeps the old one.
 */
#pragma once
// The standard texts that dialogs use for their buttons, titles and messages.
// Each holds its English text; they are registered with the general unit
// (item name = "*" + variable name) when that unit is first needed.

#include <QString>

namespace GeneralTexts {

// These are not const because the table hands out writable pointers to them. Nothing here guards
// them with a lock, so replacing a text must not overlap with reads on another thread.
extern QString slngDefAddCap;
extern QString slngDefAddHnt;
extern QString slngDefDeleteCap;
extern QString slngDefDeleteHnt;
extern QString slngDefRemoveCap;
extern QString slngDefRemoveHnt;
extern QString slngDefCloseCap;
extern QString slngDefCloseHnt;
extern QString slngDefCopyCap;
extern QString slngDefCopyHnt;
extern QString slngDefPasteCap;
extern QString slngDefPasteHnt;
extern QString slngDefPrintCap;
extern QString slngDefPrintHnt;
extern QString slngDefEditCap;
extern QString slngDefEditHnt;
extern QString slngDefPropertiesCap;
extern QString slngDefPropertiesHnt;
extern QString slngDefSaveCap;
extern QString slngDefSaveHnt;
extern QString slngDefNextCap;
extern QString slngDefBackCap;
extern QString slngDefContinueCap;
extern QString slngDefContinueHnt;
extern QString slngDefFinishCap;
extern QString slngDefFinishHnt;
extern QString slngDefBrowseCap;
extern QString slngDefBrowseHnt;
extern QString slngDefMoveUpCap;
extern QString slngDefMoveUpHnt;
extern QString slngDefMoveDnCap;
extern QString slngDefMoveDnHnt;
extern QString slngDefFileNameEmpty;
extern QString slngDefNoEntry;
extern QString slngDefError;
extern QString slngDefWarning;
extern QString slngDefInformation;
extern QString slngDefConfirmation;
extern QString slngDefOkCap;
extern QString slngDefOkHnt;
extern QString slngdefOptionsCap;
extern QString slngdefOptionsHnt;
extern QString slngDefCancelCap;
extern QString slngDefCancelHnt;
extern QString slngDefLogFileCap;
extern QString slngDefLogFileHnt;
extern QString slngDefAbort;
extern QString slngDefRetry;
extern QString slngDefIgnore;
extern QString slngDefYes;
extern QString slngDefNo;
extern QString slngDefAll;
extern QString slngDefNoToAll;
extern QString slngDefYesToAll;
extern QString slngDefBtnHelp;
extern QString slngDefConfirmCancel;
extern QString slngDefMessageHide;
extern QString slngDefProcessingFile;
extern QString slngDefWaitStartup;
extern QString slngDefTimeLeft;
extern QString slngDefYear;
extern QString slngDefYears;
extern QString slngDefMonth;
extern QString slngDefMonths;
extern QString slngDefDay;
extern QString slngDefDays;
extern QString slngDefHour;
extern QString slngDefHours;
extern QString slngDefMinute;
extern QString slngDefMinutes;
extern QString slngDefSecond;
extern QString slngDefSeconds;
extern QString slngDefFile;
extern QString slngDefFiles;
extern QString slngDefFileName;
extern QString slngDefSize;
extern QString slngDefLocation;
extern QString slngDefFolder;
extern QString slngDefFolders;
extern QString slngDefProperty;
extern QString slngDefProperties;
extern QString slngDefValue;
extern QString slngDefValues;
extern QString slngDefName;
extern QString slngDefCaption;
extern QString slngDefTitle;
extern QString slngDefComment;
extern QString slngDefReportCap;

// The registration table, in registration order.
struct TGeneralTextEntry {
  // Points to a string literal, so it must not be freed or written to. The leading asterisk is
  // part of the identifier.
  const char* ID;
  // Refers to one of the globals above without owning it; assigning through it changes the text
  // for every later reader.
  QString* Variable;
};
// Returns the first of EntryCount rows; no end marker follows the last one.
const TGeneralTextEntry* Entries();
// Sizes the array as well as the callers' loops, so it has to change together with the rows.
constexpr int EntryCount = 88;

}  // namespace GeneralTexts
