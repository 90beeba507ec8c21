#pragma once
// Findings of the checks as the messages panel lists them: text, owner object,
// kind and two position values whose meaning belongs to the owner.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TMsgType : std::uint8_t { msInfo, msWarning, msError };

struct TMsgInfo {
  QString Msg;              // full text, may hold line breaks
  const void* Obj = nullptr;  // owner (for check findings: the grid)
  TMsgType MType = msInfo;
  int Info1 = 0;            // for check findings: the grid row
  int Info2 = 0;            // for check findings: the grid column
};

// Owning list of messages with a change notification and the panel's sort order.
class TMsgList {
public:
  void AddMsg(const QString& Msg, const void* Obj, int Info1, int Info2, TMsgType MType);
  // Removes every message of Obj.
  void ClearObj(const void* Obj);
  // The first message of Obj at (Info1, Info2), or nullptr.
  TMsgInfo* FindMsg(const void* Obj, int Info1, int Info2) const;
  void Remove(const TMsgInfo* AMsg);
  void Clear();
  // Errors first, then warnings, then information; within a kind grouped by
  // object; within an object by text, ignoring case.
  void Sort();
  int Count() const { return int(FItems.size()); }
  TMsgInfo* At(int i) const { return FItems[std::size_t(i)].get(); }

  std::function<void()> OnChange;

private:
  void changed();
  std::vector<std::unique_ptr<TMsgInfo>> FItems;
  // When each message was added (parallel to FItems): orders the object groups of Sort.
  std::vector<std::uint64_t> FAddedAt;
  std::uint64_t FNextAdded = 0;
};

// The one-line form of a message for a list line: line breaks removed (a run
// starting with CR becomes one blank), cut to 240 characters with "...".
QString MessageLineText(const QString& AMsg);
