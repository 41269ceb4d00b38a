#include "classsel/select_classes.h"

#include <cassert>
#include <memory>
#include <vector>

#include "classsel/class_dialogs.h"
#include "classsel/class_table.h"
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

// Adds the class ID of every record, in table order, that keep accepts. False when the list
// runs out of memory (its error status tells why).
template <typename Keep>
bool CollectClassIds(const ClassTable& table, StringList& list, Keep keep) {
  return table.ForEachClassId(
      [&](const ClassIdText& id) { return !keep(id.view()) || list.Add(id.view()); });
}

void SelectOne(SelectedClassesData& r, std::string_view id) {
  r.classIds.assign(1, ClassIdText(id));
}

// The list of candidate IDs; nullptr after the component error when it cannot be made.
std::unique_ptr<StringList> CreateClassIdList(int firstSize) {
  Created<StringList> list = StringList::Create(firstSize);
  if (!list) ComponentError(kComponentString, list.Status());
  return list.Take();
}

// Asks for the beginning of a class ID until some class matches; fills the list with the
// matching IDs in table order. nullptr when the user leaves (Esc, Cancel, an empty entry) or a
// component cannot be built.
std::unique_ptr<StringList> SearchByPartialId(const ClassTable& table, const CommandSet* commands) {
  // The search text, kept between the retries of one selection.
  PartialIdText partialClassId;
  for (;;) {
    Created<Dialog> dialog = BuildPartialIdDialog(partialClassId);
    if (!dialog) {
      ComponentError(kComponentFind, dialog.Status());
      return nullptr;
    }
    const CommandCode last = RunClassDialog(*dialog, commands);
    dialog.Reset();
    if (last != kCmdSelect || partialClassId.empty()) return nullptr;

    auto list = CreateClassIdList(kMatchingListSize);
    if (!list) return nullptr;
    partialClassId = NormalizePartialClassId(partialClassId.view());
    const PartialIdText wanted = partialClassId;
    if (!CollectClassIds(table, *list, [&wanted](std::string_view id) {
          return ClassIdMatches(id, wanted.view());
        })) {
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
bool PickClasses(const StringList& list, SelectedClassesData& r, const CommandSet* commands) {
  Created<PickList> pickList = BuildClassPickList(list);
  if (!pickList) {
    ComponentError(kComponentPick, pickList.Status());
    return false;
  }
  Created<Dialog> dialog = BuildClassPickDialog(*pickList);
  if (!dialog) {
    ComponentError(kComponentPrompt, dialog.Status());
    return false;
  }
  CommandCode last = RunClassDialog(*dialog, commands);
  while (last == kCmdSelect &&
         static_cast<std::size_t>(pickList->MarkedCount()) > kMaxSelectedClasses) {
    StatusMessage(kTooManyClassesMessage);
    last = RunClassDialog(*dialog, commands);
  }
  if (last != kCmdSelect) return false;
  for (const int index : pickList->MarkedItems()) r.classIds.emplace_back(list.At(index));
  assert(r.classIds.size() <= kMaxSelectedClasses);
  return true;
}

}  // namespace

bool SelectClasses(SelectedClassesData& r) {
  r.classIds.clear();
  const PickCommands pickCommands;
  bool exists = false;
  EngineCheck(EngineTableExists(schema::Class::kTable.name, exists));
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
    if (!CollectClassIds(table, *list, [](std::string_view) { return true; })) {
      ComponentError(kComponentString, list->ErrorStatus());
      return false;
    }
  } else {
    list = SearchByPartialId(table, pickCommands.Set());
    if (!list) return false;
    if (list->Count() == 1) {
      SelectOne(r, list->At(1));
      return true;
    }
  }
  return PickClasses(*list, r, pickCommands.Set());
}

bool ClassChoice::Choose(SelectedClassesData& r) const {
  if (!given_) return SelectClasses(r);
  assert(given_->classIds.size() <= kMaxSelectedClasses);
  r = *given_;
  return true;
}
