// The class information report: every class of the Class table in class ID order, with
// subject, schedule, location and the name of its teacher. It reads the table in key order
// and does not sort.
#pragma once

// The menu action: all classes to the current destination.
void ClassReport();

// Writes all entries; the page header.
void PrintClasses();
void ClassPageHeader();
