/*
 * Builds the list and turns allocation failures into kKitNoMemory instead of letting them escape.
 */
#include "kit/string_list.h"

#include <algorithm>
#include <new>

#include "kit/kit.h"

Created<StringList> StringList::Create(int initialSize) {
  try {
    std::unique_ptr<StringList> list(new StringList());
    // A negative size reserves nothing; one beyond the vector's limit throws length_error, caught
    // below.
    list->items_.reserve(static_cast<std::size_t>(std::max(initialSize, 0)));
    return list;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Created<StringList>::Failed(kKitNoMemory);
}

bool StringList::Add(std::string_view text) {
  try {
    items_.emplace_back(text);
    return true;
  } catch (const std::bad_alloc&) {
    errorStatus_ = kKitNoMemory;
    return false;
  }
}

const std::string& StringList::At(int index) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  if (index < 1 || index > Count()) return empty;
  return items_[static_cast<std::size_t>(index - 1)];
}
