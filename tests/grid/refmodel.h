#pragma once
// A plain reference model of a language file for the property test: items in
// order, each with its caption records (code, text, counter, state), and the
// documented effect of every editing operation on them, written without the
// model's own classes so that the two can be compared.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace refmodel {

// Caption states in the order of TItemCaptionState.
enum State { sValid, sEmpty, sFormatChanged, sFormatError, sLinkTagError };

const QString kENU = QStringLiteral("ENU");

inline QString asciiLower(QString s) {
  for (QChar& c : s)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return s;
}

inline bool sameName(const QString& a, const QString& b) { return asciiLower(a) == asciiLower(b); }

inline bool isEmptyText(const QString& t) {
  return t.isEmpty() || t.compare(QStringLiteral("_empty_"), Qt::CaseInsensitive) == 0;
}

inline bool isTag(const QString& t) { return t.startsWith(QStringLiteral("!$!")); }

struct SigEntry {
  QString text;
  int index = -1;
};

// Placeholders in order, then the link entry "<link>=N".
inline std::vector<SigEntry> signature(const QString& caption) {
  const QString s = asciiLower(caption);
  std::vector<SigEntry> out;
  bool inside = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (!inside) {
      if (c == QLatin1Char('%')) inside = true, start = i;
    } else if (QStringLiteral("duefgnmpsx").contains(c)) {
      SigEntry e{s.mid(start, i - start + 1), -1};
      const qsizetype colon = e.text.indexOf(QLatin1Char(':'));
      const QString number = colon > 1 ? e.text.mid(1, colon - 1) : QString();
      if (!number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar d) { return d.isDigit(); }))
        e.index = number.toInt();
      out.push_back(e);
      inside = false;
    } else if (!QStringLiteral("0123456789.:;-").contains(c)) {
      inside = false;
    }
  }
  out.push_back({QStringLiteral("<link>=%1").arg(s.count(QStringLiteral("<link>"))), -1});
  return out;
}

inline State captionState(const QString& c, const std::vector<SigEntry>& r) {
  if (isEmptyText(c)) return sEmpty;
  const std::vector<SigEntry> t = signature(c);
  State st = sValid;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i < t.size() && t[i].text == r[i].text) continue;
    if (!r[i].text.startsWith(QLatin1Char('%'))) return sLinkTagError;
    st = sFormatError;
    const int k = i < t.size() ? t[i].index : -1;
    if (k >= 0 && std::size_t(k) < r.size() && r[std::size_t(k)].text == t[i].text) {
      st = sFormatChanged;
      continue;
    }
    return st;
  }
  return st;
}

inline QString removeHotKeys(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != QLatin1Char('&'))
      out += s[i];
    else if (i + 1 < s.size())
      out += s[++i];
  }
  return out;
}

struct Cap {
  QString code, text;
  std::uint32_t counter = 0;
  State state = sEmpty;
};

struct Item {
  QString name;
  bool comment = false;
  std::vector<Cap> caps;
  std::uint32_t maxT = 0;

  Cap* find(const QString& code) {
    for (Cap& c : caps)
      if (c.code == code) return &c;
    return nullptr;
  }
  const Cap* find(const QString& code) const { return const_cast<Item*>(this)->find(code); }
  // The record of code, created empty when missing (reading creates it).
  Cap& rec(const QString& code) {
    if (Cap* c = find(code)) return *c;
    caps.push_back(Cap{code, QString()});
    return caps.back();
  }
  QString text(const QString& code) const {
    const Cap* c = find(code);
    return c ? c->text : QString();
  }
};

struct File {
  QStringList langs;
  std::vector<Item> items;

  int indexOf(const QString& name) const {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (sameName(items[i].name, name)) return int(i);
    return -1;
  }
  int langIndex(const QString& code) const {
    for (int i = 0; i < langs.size(); ++i)
      if (langs[i].compare(code, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }

  // The source text with one level of reference tags resolved (the property
  // test never lets a reference target hold a tag in its source text).
  QString referenceCaption(Item& it) {
    const QString stored = it.rec(kENU).text;
    if (!isTag(stored)) return stored;
    const QString rest = stored.mid(3);
    const qsizetype bang = rest.indexOf(QLatin1Char('!'));
    if (bang < 0) return stored;
    const int t = indexOf(rest.mid(bang + 1));
    if (t < 0) return stored;
    Item& target = items[std::size_t(t)];
    const QString value = target.comment ? QString() : target.rec(kENU).text;
    return rest.left(bang).compare(QStringLiteral("ShRef"), Qt::CaseInsensitive) == 0 ? removeHotKeys(value) : value;
  }

  // The one edit: counters, propagation of the source text, states. Gives
  // whether other captions were rewritten along with it.
  bool setCaption(Item& it, const QString& code, const QString& text) {
    it.rec(kENU);
    it.rec(code);
    Cap* ref = it.find(kENU);
    Cap* cap = it.find(code);
    const bool source = cap == ref;
    const QString old = cap->text;
    cap->text = text;
    bool autoModified = false;
    if (source) {
      if (it.maxT >= ref->counter) ++ref->counter;
      for (Cap& c : it.caps)
        if (&c != ref && c.text == old) c.text = text, autoModified = true;
    } else {
      cap->counter = ref->counter;
      it.maxT = ref->counter;
    }
    const std::vector<SigEntry> r = signature(referenceCaption(it));
    ref = it.find(kENU);
    cap = it.find(code);
    if (source) {
      ref->state = isEmptyText(text) ? sEmpty : sValid;
      for (Cap& c : it.caps)
        if (&c != ref) c.state = captionState(c.text, r);
    } else {
      cap->state = captionState(cap->text, r);
    }
    return autoModified;
  }

  bool confirmed(Item& it, const QString& code) {
    if (it.comment) return true;
    const std::uint32_t own = it.rec(code).counter;
    return own == it.rec(kENU).counter;
  }
  void setConfirmed(Item& it, const QString& code, bool value) {
    const std::uint32_t ref = it.rec(kENU).counter;
    const std::uint32_t v = value ? ref : ref - 1u;
    it.rec(code).counter = v;
    it.maxT = std::max(it.maxT, v);
  }

  Item newItem(const QString& name, bool comment) const {
    Item it;
    it.name = name;
    it.comment = comment;
    if (!comment)
      for (const QString& code : langs) it.caps.push_back(Cap{code, QStringLiteral("_empty_")});
    return it;
  }

  // What reading the file gives: states only tell empty from not empty, the
  // highest counter of each item is its translated maximum, and the language
  // list is "ENU" followed by the codes in order of first appearance (records
  // in the given order), then ordered by the valid languages.
  void asLoaded(bool sortRecords, const QStringList& validOrder) {
    langs.clear();
    for (Item& it : items) {
      if (sortRecords)
        std::sort(it.caps.begin(), it.caps.end(), [](const Cap& a, const Cap& b) { return a.code < b.code; });
      it.maxT = 0;
      for (Cap& c : it.caps) {
        c.state = c.text.isEmpty() ? sEmpty : sValid;
        it.maxT = std::max(it.maxT, c.counter);
        if (langs.isEmpty()) langs.append(kENU);
        if (langIndex(c.code) < 0) langs.append(c.code);
      }
      it.comment = it.caps.empty();
    }
    int pos = 0;
    for (const QString& code : validOrder) {
      const int i = langIndex(code);
      if (i < 0) continue;
      if (i != pos) langs.move(i, pos);
      ++pos;
    }
  }
};

}  // namespace refmodel
