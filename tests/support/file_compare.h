// Reading what a program wrote, and comparing it with a text written by hand, with a diff a
// reader can follow when they differ.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// The whole file as bytes; nullopt when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path);

// The lines joined, each followed by carriage return and line feed, as reports end them.
std::string CrLfLines(std::initializer_list<std::string_view> lines);

// Success when actual equals expected byte for byte. Otherwise the message names the first
// line that differs (lines split at line feeds), shows it from both sides with control and
// non-ASCII bytes escaped (\r, \f, \xCD), a few lines of context, and the line counts.
::testing::AssertionResult SameText(std::string_view actual, std::string_view expected);

// SameText against the file's bytes; fails when the file cannot be read.
::testing::AssertionResult FileHolds(const std::string& path, std::string_view expected);
