#pragma once
// Splitting paths into folder and name, as the file layers and the atomic
// writer need it. Both separators count on Windows, only '/' elsewhere.
#include <string>

// The folder part of a path, with its trailing separator; empty for a bare name.
std::string FolderPrefix(const std::string& path);

// The folder a path's file is in: "." for a bare name.
std::string FolderOf(const std::string& path);

// Whether a path names an open descriptor of a process rather than a file
// ("/proc/self/fd/1", "/dev/fd/3"): what it leads to is written in place,
// never replaced.
bool IsDescriptorPath(const std::string& path);
