/*
 * Keeps string settings per user and application, and builds the key names under which window
 * positions are stored. Reading and writing each open their own QSettings on the same company and
 * application pair, so no settings object is shared between calls. Failures come back as a result
 * for the caller to act on; the warning dialog is a separate call, limited by one flag.
 */
#include "support/settings.h"

#include <QSettings>

#include "support/userprompt.h"
#include "support/version.h"

namespace {

bool gWriteWarningShown = false;

QString applicationName(const QString& AApplication) {
  return AApplication.isEmpty() ? ApplicationTitle() : AApplication;
}

}  // namespace

QString SettingsCompany() { return QStringLiteral("Korvex-Labs"); }

bool ReadAppString(const QString& AApplication, const QString& Name, QString& Value) {
  // Cleared first, so both failure exits below leave no old text behind.
  Value.clear();
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, SettingsCompany(), applicationName(AApplication));
  // A key stored with an empty text still counts as present and gives true, so ReadAppStringDef
  // returns that empty text, not Default.
  if (settings.status() != QSettings::NoError || !settings.contains(Name)) return false;
  // A value written by hand or by another program without quotes
  // (Language=ENU,DEU,FRA) reads as a list of its comma-separated parts; its
  // text is those parts joined again.
  const QVariant value = settings.value(Name);
  Value = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
  return true;
}

QString ReadAppStringDef(const QString& AApplication, const QString& Name, const QString& Default) {
  QString value;
  return ReadAppString(AApplication, Name, value) ? value : Default;
}

bool WriteAppString(const QString& AApplication, const QString& Name, const QString& Value) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, SettingsCompany(), applicationName(AApplication));
  settings.setValue(Name, Value);
  // setValue only changes the copy in memory; without sync() the status would not yet show a
  // failed write.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

QString PositionKeyName(const QString& AID) {
  QString name = QStringLiteral("Position");
  QString id = AID;
  const int slash = id.lastIndexOf(QLatin1Char('\\'));
  if (slash >= 0) {
    name = id.left(slash + 1) + name;
    id = id.mid(slash + 1);
    // The added "\" makes only a whole first part match: with the title "App",
    // "App\Dialogs\Search" gives "Dialogs/Position-Search", while "Apps\Search" keeps its prefix.
    const QString title = ApplicationTitle() + QLatin1Char('\\');
    if (name.startsWith(title, Qt::CaseInsensitive)) name = name.mid(title.size());
  }
  // An ID ending in "\" leaves no id here, so "Dialogs\" gives "Dialogs/Position".
  if (!id.isEmpty()) name += QLatin1Char('-') + id;
  // QSettings separates groups with "/"; a "\" would be taken literally.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return name;
}

void ShowRegistryWriteWarning() {
  if (gWriteWarningShown) return;
  // Set before the modal dialog opens, so a call made while it is showing returns at once.
  gWriteWarningShown = true;
  MessageDialog(QStringLiteral("You do not have the necessary user access rights for write access in "
                               "HKEY_CURRENT_USER/Software.\r"
                               "You can continue to use this program but some program settings cannot be saved "
                               "or loaded.\r"
                               "Please contact your system administrator to modify the registry security rights "
                               "for your user group\r"
                               "as soon as possible (run \"regedt32.exe\" but be careful)."),
                mtWarning, btn(mbOK), mbOK);
}

void ResetRegistryWriteWarning() { gWriteWarningShown = false; }
