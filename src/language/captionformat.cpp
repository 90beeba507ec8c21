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

int countLinks(const QString& lower) {
  static const QString link = QStringLiteral("<link>");
  int n = 0;
  for (qsizetype p = lower.indexOf(link); p >= 0; p = lower.indexOf(link, p + link.size())) ++n;
  return n;
}

}  // namespace

TFormatSignature FormatSignature(const QString& ACaption) {
  TFormatSignature sig;
  QString lower = ACaption;
  char16_t* s = reinterpret_cast<char16_t*>(lower.data());
  const qsizetype n = lower.size();
  for (qsizetype i = 0; i < n; ++i) s[i] = lowerAscii(s[i]);
  bool inside = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = s[i];
    if (!inside) {
      if (c == '%') {
        inside = true;
        start = i;
      }
      continue;
    }
    if (isConversion(c)) {
      TSignatureEntry e;
      e.Text = lower.mid(start, i - start + 1);
      const qsizetype colon = e.Text.indexOf(QLatin1Char(':'));
      if (colon > 1) {
        bool ok = true;
        for (qsizetype k = 1; k < colon; ++k)
          if (e.Text[k] < QLatin1Char('0') || e.Text[k] > QLatin1Char('9')) ok = false;
        if (ok) e.Index = e.Text.mid(1, colon - 1).toInt(&ok);
        if (!ok) e.Index = -1;
      }
      sig.push_back(std::move(e));
      inside = false;
    } else if (!isSpecifierChar(c)) {
      inside = false;
    }
  }
  sig.push_back({QStringLiteral("<link>=%1").arg(countLinks(lower)), -1});
  return sig;
}

TItemCaptionState CaptionState(const QString& C, const TFormatSignature& R) {
  if (IsEmptyCaption(C)) return icEmpty;
  const TFormatSignature T = FormatSignature(C);
  TItemCaptionState state = icValid;
  const int rn = int(R.size());
  for (int i = 0; i < rn; ++i) {
    const bool has = i < int(T.size());
    if (has && T[std::size_t(i)].Text == R[std::size_t(i)].Text) continue;
    if (!R[std::size_t(i)].Text.startsWith(QLatin1Char('%'))) return icLinkTagError;
    state = icFormatError;
    if (has) {
      const int k = T[std::size_t(i)].Index;
      if (k >= 0 && k <= rn - 1 && R[std::size_t(k)].Text == T[std::size_t(i)].Text) {
        state = icFormatChanged;
        continue;
      }
    }
    return state;
  }
  return state;
}

namespace {
int gFarEastOverride = -1;
}

void SetFarEastLocaleOverride(int AValue) { gFarEastOverride = AValue; }

bool IsFarEastLocale() {
  if (gFarEastOverride >= 0) return gFarEastOverride == 1;
  const QString tag = LocaleBcp47Tag(UserDefaultLocaleID());
  return tag.startsWith(QLatin1String("ja")) || tag.startsWith(QLatin1String("zh")) ||
         tag.startsWith(QLatin1String("ko"));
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
