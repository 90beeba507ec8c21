#pragma once
// The program's own icons: one SVG each in svg/, drawn on a 16 x 16 grid with
// one stroke width (1 px at 100 %) and one palette. Two colours in the files
// stand for the desktop's: the outline "#2b2b2b" is drawn in the palette's text
// colour and the paper "#fcfcfc" in its base colour, so every icon reads on
// light, dark and high-contrast themes; the accents (blue, green, red, amber,
// violet, teal) are fixed. The icons are rendered at the size and pixel ratio
// asked for, so they stay sharp at 200 %.

#include <QIcon>
#include <QString>

// The icon svg/AName.svg of the set; a null icon when there is none. Its
// QIcon::name() is AName.
QIcon KorvexIcon(const QString& AName);
// The names of every icon of the set, sorted.
QStringList KorvexIconNames();
