#pragma once

// Words of a POSIX shell both ways: a text quoted as one word (the view as a command), and a
// line split into its words (a line of --views), so that what one writes the other reads.

#include <string>
#include <string_view>
#include <vector>

// The text as one word of a POSIX shell: as it is when every character is one the shell
// leaves alone (letters, digits and . + - _ = / : , and not empty), else in single quotes,
// with each ' written as '\''.
std::string ShellWord(std::string_view text);

// The words of a line (of --views) as a POSIX shell splits them, quoting only, never
// expanding anything: blanks (space, tab) separate words; 'single quotes' keep every
// character; "double quotes" keep every character but a backslash before $ ` " or \, which
// keeps that character; an unquoted backslash keeps the next character; an unquoted # that
// begins a word comments out the rest of the line. Throws UsageError for an unfinished quote
// or a backslash at the end.
std::vector<std::string> SplitWords(std::string_view line);
