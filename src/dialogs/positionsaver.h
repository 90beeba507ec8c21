#pragma once
// Saves and restores a window's position, size and maximized state in the
// per-user settings, group "Position-<ID>" of the application key, values
// "Maximized", "Left", "Top", "Width", "Height". The main window uses the ID "Main".

#include <QRect>
#include <QString>

class QWidget;

// ARect moved into ADesktop (right, down, then left, up as far as it lies
// outside), keeping its size.
QRect MoveRectIntoDesktop(const QRect& ARect, const QRect& ADesktop);
// The bounding rectangle of all screens.
QRect DesktopRect();

class TPositionSaver {
public:
  explicit TPositionSaver(const QString& AID);

  // Writes the window's normal rectangle and whether it is maximized; warns
  // once per run when the settings cannot be written.
  void SaveToRegistry(const QWidget* AForm) const;
  // Gives the window the saved rectangle, moved into the desktop; without a
  // saved rectangle centres it on the primary screen. Applies the saved maximized state.
  void LoadFromRegistry(QWidget* AForm) const;

private:
  QString FID;
};
