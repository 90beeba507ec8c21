#pragma once
// Desktop palettes besides the light default the editor must stay readable
// under: a dark theme and a high-contrast theme (white on black, cyan highlight).

#include <QPalette>

inline QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
  for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::ToolTipBase})
    p.setColor(role, window);
  p.setColor(QPalette::Base, base);
  for (auto role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::BrightText})
    p.setColor(role, text);
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
  return p;
}

inline QPalette HighContrastPalette() {
  QPalette p;
  for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::Base, QPalette::ToolTipBase})
    p.setColor(role, Qt::black);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
    p.setColor(role, Qt::white);
  p.setColor(QPalette::Highlight, Qt::cyan);
  p.setColor(QPalette::HighlightedText, Qt::black);
  return p;
}
