// UTF-8 decoding of attribute texts at their exact size.

#include "persist/xmlnode.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(Utf8Exact, DecodesLikeQtAndAllocatesNoMore) {
  const char* cases[] = {
      "",
      "plain ASCII",
      "Ünïcødé ß",
      "日本語のキャプション(&O)",
      "\xF0\x9F\x98\x80 emoji \xF0\x90\x8D\x88",
      "bad \xC3 lead",             // truncated sequence
      "bad \x80 continuation",     // stray continuation byte
      "overlong \xF8\x88\x80\x80", // not a UTF-8 lead byte
      "end \xE6\x97",              // cut at the end
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const QString expected = QString::fromUtf8(c);
    const QString got = fromUtf8Exact(c, std::strlen(c));
    EXPECT_EQ(got, expected);
    if (got == QString::fromUtf8(c) && QString::fromUtf8(c).toUtf8() == QByteArray(c))
      EXPECT_EQ(got.capacity(), got.size()) << "valid input is decoded at its exact size";
  }
}

}  // namespace
