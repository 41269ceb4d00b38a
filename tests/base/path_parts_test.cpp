/*
 * Checks how a path is split into folder and name and how the two are joined, against tables of
 * literal strings. FolderOfPath and LastPathPart run on the same path, so each row fixes both
 * halves of one split; JoinPath is tested alone, then on what the other two return. Under _WIN32
 * the tables also cover backslashes and drive roots.
 */
#include "base/path_parts.h"

#include <gtest/gtest.h>

#include <string>

TEST(BasePathParts, FolderAndNameOfAPath) {
  struct Case {
    std::string path, folder, name;
  };
  // The split is at the last slash and drops that slash alone, so "school//STUDENT.DB" leaves
  // "school/". A root keeps its slash, and a path without a folder gives "." instead of an empty
  // string.
  const Case cases[] = {
    {"", ".", ""},
    {"STUDENT.DB", ".", "STUDENT.DB"},
    {"./STUDENT.DB", ".", "STUDENT.DB"},
    {"school/STUDENT.DB", "school", "STUDENT.DB"},
    {"/srv/school/STUDENT.DB", "/srv/school", "STUDENT.DB"},
    {"/STUDENT.DB", "/", "STUDENT.DB"},
    {"/", "/", ""},
    {"school/", "school", ""},  // a final slash leaves no name
    {"school//STUDENT.DB", "school/", "STUDENT.DB"},
    {"//STUDENT.DB", "/", "STUDENT.DB"},
    {"../QJ.OUT", "..", "QJ.OUT"},
    {"a.b/c", "a.b", "c"},
#if defined(_WIN32)
    {"school\\STUDENT.DB", "school", "STUDENT.DB"},
    {"C:\\school\\STUDENT.DB", "C:\\school", "STUDENT.DB"},
    {"C:\\QJ.OUT", "C:\\", "QJ.OUT"},
    {"C:/QJ.OUT", "C:/", "QJ.OUT"},
    {"\\QJ.OUT", "\\", "QJ.OUT"},
    {"C:\\school/sub\\T.DB", "C:\\school/sub", "T.DB"},
#else
    {"school\\STUDENT.DB", ".", "school\\STUDENT.DB"},  // a backslash is part of a name
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("path \"" + c.path + "\"");
    EXPECT_EQ(FolderOfPath(c.path), c.folder);
    EXPECT_EQ(LastPathPart(c.path), c.name);
  }
}

TEST(BasePathParts, JoinPutsOneSlashBetweenFolderAndName) {
  struct Case {
    std::string folder, name, path;
  };
  const Case cases[] = {
    {"", "PRINTER.LIB", "PRINTER.LIB"},  // no folder: the name alone, in the current folder
    {"/", "PRINTER.LIB", "/PRINTER.LIB"},
    {"dir", "PRINTER.LIB", "dir/PRINTER.LIB"},
    {"dir/", "PRINTER.LIB", "dir/PRINTER.LIB"},
    {".", "QJ.OUT", "./QJ.OUT"},
    {"/srv/school", ".QJ.OUT.12.0.tmp", "/srv/school/.QJ.OUT.12.0.tmp"},
    {"/usr/bin", "../lib/x.so", "/usr/bin/../lib/x.so"},
    {"dir", "", "dir/"},
#if defined(_WIN32)
    {"C:\\", "QJ.OUT", "C:\\QJ.OUT"},
    {"C:\\school", "QJ.OUT", "C:\\school/QJ.OUT"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("folder \"" + c.folder + "\", name \"" + c.name + "\"");
    EXPECT_EQ(JoinPath(c.folder, c.name), c.path);
  }
}

// A path with a folder and a name, taken apart and joined again, is the same path.
TEST(BasePathParts, PartsJoinBackIntoThePath) {
  // A bare "STUDENT.DB" would not survive the round trip: its folder is ".", so it comes back as
  // "./STUDENT.DB". Nor would "C:\\school\\T.DB", since JoinPath adds a forward slash after
  // "C:\\school".
  const std::string paths[] = {
    "school/STUDENT.DB",
    "/srv/school/STUDENT.DB",
    "/STUDENT.DB",
    "./QJ.OUT",
    "../QJ.OUT",
#if defined(_WIN32)
    "C:\\QJ.OUT",
#endif
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(JoinPath(FolderOfPath(path), LastPathPart(path)), path);
  }
}
