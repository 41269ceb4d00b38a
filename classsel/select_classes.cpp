#include "classsel/select_classes.h"

#include <cassert>
#include <memory>
#include <vector>

#include "classsel/class_dialogs.h"
#include "classsel/partial_class_id.h"
#include "classsel/pick_command_set.h"
#include "core/status.h"
#include "engine/engine.h"
#include "kit/kit.h"
#include "kit/pick_list.h"
#include "kit/string_list.h"

namespace {

constexpr int kAllClassesListSize = 50;
constexpr int kMatchingListSize = 100;

// The search text, kept between the retries of one selection.
PartialIdText PartialClassId;

// The Class table and its record buffer, open for the length of one selection.
class ClassTable {
 public:
  ClassTable() {
    EngineCheck(EngineOpenTable("Class", table_, 0, false));
    EngineCheck(EngineRecordCount(table_, count_));
    EngineCheck(EngineOpenRecordBuffer(table_, record_));
    EngineCheck(EngineClearRecordBuffer(record_));
  }
  ~ClassTable() {
    EngineCheck(EngineCloseRecordBuffer(record_));
    EngineCheck(EngineCloseTable(table_));
  }
  ClassTable(const ClassTable&) = delete;
  ClassTable& operator=(const ClassTable&) = delete;

  std::int32_t Count() const { return count_; }
  TableHandle Table() const { return table_; }

  // Field 1 of the current record, as held (12 characters).
  ClassIdText CurrentClassId() const {
    LongText value;
    EngineCheck(EngineGetRecord(table_, record_));
    EngineCheck(EngineGetText(record_, 1, value));
    return ClassIdText(value.view());
  }

  // Adds the class ID of every record, in table order, that `keep` accepts. False when the
  // list runs out of memory (its error status tells why).
  template <typename Keep>
  bool CollectClassIds(StringList& list, Keep keep) const {
    for (EngineResult r = EngineFirstRecord(table_); r == kEngineOk; r = EngineNextRecord(table_)) {
      const ClassIdText id = CurrentClassId();
      if (keep(id.view()) && !list.Add(id.view())) return false;
    }
    return true;
  }

 private:
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  std::int32_t count_ = 0;
};

void SelectOne(SelectedClassesData& r, std::string_view id) {
  r.classIds.assign(1, ClassIdText(id));
}

// The list of candidate IDs; nullptr after the component error when it cannot be made.
std::unique_ptr<StringList> CreateClassIdList(int firstSize) {
  auto list = StringList::Create(firstSize);
  if (!list) ComponentError(kComponentString, KitInitStatus);
  return list;
}

// Asks for the beginning of a class ID until some class matches; fills the list with the
// matching IDs in table order. nullptr when the user leaves (Esc, Cancel, an empty entry) or a
// component cannot be built.
std::unique_ptr<StringList> SearchByPartialId(const ClassTable& table) {
  PartialClassId.Clear();
  for (;;) {
    std::uint16_t status = 0;
    auto dialog = BuildPartialIdDialog(PartialClassId, status);
    if (!dialog) {
      ComponentError(kComponentFind, status);
      return nullptr;
    }
    const CommandCode last = RunClassDialog(*dialog);
    dialog.reset();
    if (last != kCmdSelect || PartialClassId.empty()) return nullptr;

    auto list = CreateClassIdList(kMatchingListSize);
    if (!list) return nullptr;
    PartialClassId = NormalizePartialClassId(PartialClassId.view());
    const PartialIdText wanted = PartialClassId;
    if (!table.CollectClassIds(
            *list, [&wanted](std::string_view id) { return ClassIdMatches(id, wanted.view()); })) {
      ComponentError(kComponentString, list->ErrorStatus());
      return nullptr;
    }
    if (list->Count() > 0) return list;
    list.reset();
    StatusMessage(kNoMatchingClassMessage);
  }
}

// Shows the pick list over the candidates; on OK puts the marked IDs, in list order, into r.
// The record holds 50 IDs, so OK with more than 50 marked says so and goes back to the list.
bool PickClasses(const StringList& list, SelectedClassesData& r) {
  std::uint16_t status = 0;
  auto pickList = BuildClassPickList(list, status);
  if (!pickList) {
    ComponentError(kComponentPick, status);
    return false;
  }
  auto dialog = BuildClassPickDialog(*pickList, status);
  if (!dialog) {
    ComponentError(kComponentPrompt, status);
    return false;
  }
  CommandCode last = RunClassDialog(*dialog);
  while (last == kCmdSelect &&
         static_cast<std::size_t>(pickList->MarkedCount()) > kMaxSelectedClasses) {
    StatusMessage(kTooManyClassesMessage);
    last = RunClassDialog(*dialog);
  }
  if (last != kCmdSelect) return false;
  for (const int index : pickList->MarkedItems()) r.classIds.emplace_back(list.At(index));
  assert(r.classIds.size() <= kMaxSelectedClasses);
  return true;
}

}  // namespace

bool SelectClasses(SelectedClassesData& r) {
  r.classIds.clear();
  const PickCommandScope pickCommands;
  bool exists = false;
  EngineCheck(EngineTableExists("Class", exists));
  if (!exists) return false;

  const ClassTable table;
  const std::int32_t n = table.Count();
  if (n <= 0) return false;
  if (n == 1) {
    EngineCheck(EngineFirstRecord(table.Table()));
    SelectOne(r, table.CurrentClassId().view());
    return true;
  }

  std::unique_ptr<StringList> list;
  if (n <= static_cast<std::int32_t>(kMaxSelectedClasses)) {
    list = CreateClassIdList(kAllClassesListSize);
    if (!list) return false;
    if (!table.CollectClassIds(*list, [](std::string_view) { return true; })) {
      ComponentError(kComponentString, list->ErrorStatus());
      return false;
    }
  } else {
    list = SearchByPartialId(table);
    if (!list) return false;
    if (list->Count() == 1) {
      SelectOne(r, list->At(1));
      return true;
    }
  }
  return PickClasses(*list, r);
}

bool ClassChoice::Choose(SelectedClassesData& r) const {
  if (!given_) return SelectClasses(r);
  assert(given_->classIds.size() <= kMaxSelectedClasses);
  r = *given_;
  return true;
}
