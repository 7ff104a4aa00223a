#pragma once
// The tool's command-line conventions shared by its commands: "--name=value", numbers, and the messages
// on standard error. Main thread.

#include <string>
#include <vector>

namespace ZeltomixHost {

// Splits "--name=value" into two arguments, as GNU tools accept both forms.
std::vector<std::string> ExpandLongOptions(const std::vector<std::string>& args);

// A finite number ('+' allowed), the whole text.
bool ParseDouble(const std::string& s, double& v);
bool ParseLong(const std::string& s, long& v);
std::vector<std::string> Split(const std::string& s, char sep);

// "1 channel", "2 channels".
std::string Channels(int n);
std::string BaseName(const std::string& path);

// --quiet: notes are not printed.
void SetQuiet(bool quiet);
bool Quiet();
// "zeltomix-host: MESSAGE" on standard error; Fail returns the exit code 1.
int Fail(const std::string& message);
void Warn(const std::string& message);
void Note(const std::string& message);

} // namespace ZeltomixHost
