// The classes of a run without the screen, given by their exact IDs and by beginnings of IDs:
// every class of the Class table that has one of the IDs or whose ID begins with one of the
// beginnings (by the class search's rule: trimmed, upper-cased), once each, in table order,
// which is the order the pick list shows and the reports sort by.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "classsel/select_classes.h"

// Fills r with the union. Gives the cause when the selection cannot be made: an ID or a
// beginning that matches no class, or more than 50 classes. A missing or damaged Class table
// is fatal (EngineCheck).
std::optional<std::string> SelectGivenClasses(const std::vector<std::string>& classIds,
                                              const std::vector<std::string>& prefixes,
                                              SelectedClassesData& r);
