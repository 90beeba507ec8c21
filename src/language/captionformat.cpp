#include "language/captionformat.h"

#include "language/locales.h"
#include "support/delimitedtext.h"

bool IsEmptyCaption(const QString& ACaption) {
  return ACaption.isEmpty() || SameText(ACaption, EmptyMarker());
}

bool IsReferenceTag(const QString& ACaption) {
  return ACaption.size() >= 3 && ACaption[0] == QLatin1Char('!') && ACaption[1] == QLatin1Char('$') &&
         ACaption[2] == QLatin1Char('!');
}

namespace {

inline bool isConversion(char16_t c) {
  switch (c) {
    case 'd': case 'u': case 'e': case 'f': case 'g': case 'n': case 'm': case 'p': case 's': case 'x':
      return true;
    default:
      return false;
  }
}

inline bool isSpecifierChar(char16_t c) {
  return (c >= '0' && c <= '9') || c == '.' || c == ':' || c == ';' || c == '-';
}

inline char16_t lowerAscii(char16_t c) { return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c; }

// Occurrences of "<link>", compared without regard to ASCII case.
int countLinks(const char16_t* s, qsizetype n) {
  static const char16_t link[] = u"<link>";
  int count = 0;
  for (qsizetype i = 0; i + 6 <= n; ++i) {
    if (s[i] != '<') continue;
    qsizetype k = 1;
    while (k < 6 && lowerAscii(s[i + k]) == link[k]) ++k;
    if (k == 6) {
      ++count;
      i += 5;
    }
  }
  return count;
}

}  // namespace

QString TFormatSignature::EntryText(std::size_t i) const {
  if (i < std::size_t(Entries.size())) return QString::fromLatin1(Entries[qsizetype(i)].Text.c_str());
  return QStringLiteral("<link>=%1").arg(Links);
}

qsizetype PlaceholderLengthAt(const QString& AText, qsizetype APos) {
  const qsizetype n = AText.size();
  if (APos >= n || AText[APos] != QLatin1Char('%')) return 0;
  qsizetype j = APos + 1;
  if (j < n && AText[j] == QLatin1Char('%')) return 2;
  while (j < n && isSpecifierChar(AText[j].unicode())) ++j;
  return j < n && isConversion(lowerAscii(AText[j].unicode())) ? j - APos + 1 : 0;
}

TFormatSignature FormatSignature(const QString& ACaption) {
  TFormatSignature sig;
  const char16_t* s = reinterpret_cast<const char16_t*>(ACaption.constData());
  const qsizetype n = ACaption.size();
  bool inside = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = lowerAscii(s[i]);
    if (!inside) {
      if (c == '%') {
        inside = true;
        start = i;
      }
      continue;
    }
    if (isConversion(c)) {
      // Every character of a placeholder is ASCII: it is kept as plain bytes.
      TSignatureEntry e;
      e.Text.reserve(std::size_t(i - start + 1));
      for (qsizetype k = start; k <= i; ++k) e.Text += char(lowerAscii(s[k]));
      const std::size_t colon = e.Text.find(':');
      if (colon != std::string::npos && colon > 1) {
        int index = 0;
        bool digits = true;
        for (std::size_t k = 1; k < colon && digits; ++k) {
          digits = e.Text[k] >= '0' && e.Text[k] <= '9';
          if (digits && index < 100000000) index = index * 10 + (e.Text[k] - '0');
        }
        if (digits) e.Index = index;
      }
      sig.Entries.append(std::move(e));
      inside = false;
    } else if (!isSpecifierChar(c)) {
      inside = false;
    }
  }
  sig.Links = countLinks(s, n);
  return sig;
}

TItemCaptionState CaptionState(const QString& C, const TFormatSignature& R) {
  if (IsEmptyCaption(C)) return icEmpty;
  const TFormatSignature T = FormatSignature(C);
  TItemCaptionState state = icValid;
  const qsizetype rp = R.Entries.size();  // R's placeholders; R's link entry is at rp
  const qsizetype tp = T.Entries.size();
  for (qsizetype i = 0; i < rp; ++i) {
    // T's entry i: a placeholder below tp, T's link entry at tp (never equal to a placeholder).
    if (i < tp && T.Entries[i].Text == R.Entries[i].Text) continue;
    state = icFormatError;
    if (i < tp) {
      const int k = T.Entries[i].Index;
      // R[k] must be a placeholder equal to T[i]; R's link entry never is.
      if (k >= 0 && k < rp && R.Entries[k].Text == T.Entries[i].Text) {
        state = icFormatChanged;
        continue;
      }
    }
    return state;
  }
  // R's link entry faces T's entry rp: equal only when that is T's link entry with the same count.
  if (tp != rp || T.Links != R.Links) return icLinkTagError;
  return state;
}

namespace {
int gFarEastOverride = -1;
}

void SetFarEastLocaleOverride(int AValue) { gFarEastOverride = AValue; }

bool IsFarEastLocale() {
  if (gFarEastOverride >= 0) return gFarEastOverride == 1;
  // The user's locale does not change while the program runs.
  static const bool farEast = [] {
    const QString tag = LocaleBcp47Tag(UserDefaultLocaleID());
    return tag.startsWith(QLatin1String("ja")) || tag.startsWith(QLatin1String("zh")) ||
           tag.startsWith(QLatin1String("ko"));
  }();
  return farEast;
}

QString RemoveHotKeys(const QString& AText) { return RemoveHotKeys(AText, IsFarEastLocale()); }

QString RemoveHotKeys(const QString& AText, bool AFarEast) {
  if (!AText.contains(QLatin1Char('&'))) return AText;
  QString out;
  out.reserve(AText.size());
  const qsizetype n = AText.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = AText[i];
    if (c.isHighSurrogate() && i + 1 < n && AText[i + 1].isLowSurrogate()) {
      out += c;
      out += AText[++i];
      continue;
    }
    if (c != QLatin1Char('&')) {
      out += c;
      continue;
    }
    // "(&X)": the marker with its brackets goes away on Far East systems.
    if (AFarEast && i >= 1 && i + 2 < n && AText[i - 1] == QLatin1Char('(') && AText[i + 2] == QLatin1Char(')') &&
        out.endsWith(QLatin1Char('('))) {
      out.chop(1);
      i += 2;
      continue;
    }
    if (i + 1 < n) out += AText[++i];
  }
  return out;
}
