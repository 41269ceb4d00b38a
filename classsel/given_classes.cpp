/*
 * Resolves requested IDs and ID beginnings against the Class table, flagging each request that is
 * met, then turns an unmet flag or too large a total into the returned text. With IDs alone it
 * makes one key search per ID; otherwise one walk tests every record against all requests.
 */
#include "classsel/given_classes.h"

#include <algorithm>
#include <string_view>

#include "classsel/class_table.h"
#include "classsel/partial_class_id.h"

std::optional<std::string> SelectGivenClasses(const std::vector<std::string>& classIds,
                                              const std::vector<std::string>& prefixes,
                                              SelectedClassesData& r) {
  r.classIds.clear();
  std::vector<PartialIdText> wanted;
  // ClassIdMatches folds only the class ID's case, so the beginnings must be normalized here. A
  // blank one becomes empty and matches every class.
  for (const std::string& prefix : prefixes) wanted.push_back(NormalizePartialClassId(prefix));
  std::vector<bool> idFound(classIds.size(), false), prefixFound(wanted.size(), false);
  std::size_t selected = 0;

  const ClassTable table;
  if (wanted.empty() && table.SearchableById()) {
    // IDs alone: one key search each, in ascending order, rather than a walk over every class.
    std::vector<std::string> ids = classIds;
    std::sort(ids.begin(), ids.end(),
              [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    // std::unique drops only neighbours, so it has to follow the sort.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const std::string& id : ids) {
      if (!table.HasClassId(id)) continue;
      // Repeats are gone from ids but not from classIds: for A, B, A, finding A must set flags 0
      // and 2.
      for (std::size_t i = 0; i < classIds.size(); ++i)
        if (classIds[i] == id) idFound[i] = true;
      ++selected;
      if (r.classIds.size() < kMaxSelectedClasses) r.classIds.push_back(ClassIdText(id));
    }
  } else {
    table.ForEachClassId([&](const ClassIdText& id) {
      // One flag per record adds it once however many requests it meets; the loops run on so that
      // each of those requests is marked.
      bool keep = false;
      for (std::size_t i = 0; i < classIds.size(); ++i) {
        if (id.view() == classIds[i]) idFound[i] = keep = true;
      }
      for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (ClassIdMatches(id.view(), wanted[i].view())) prefixFound[i] = keep = true;
      }
      if (keep) {
        // Counting goes on past the limit: 63 matches store 50, and the message still says 63.
        ++selected;
        if (r.classIds.size() < kMaxSelectedClasses) r.classIds.push_back(id);
      }
      return true;
    });
  }

  for (std::size_t i = 0; i < classIds.size(); ++i) {
    if (!idFound[i]) return "no class has the ID \"" + classIds[i] + "\"";
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!prefixFound[i]) return "no class ID begins with \"" + std::string(wanted[i].view()) + "\"";
  }
  if (selected > kMaxSelectedClasses) {
    r.classIds.clear();
    return std::to_string(selected) + " classes selected; a report takes at most " +
           std::to_string(kMaxSelectedClasses);
  }
  return std::nullopt;
}
