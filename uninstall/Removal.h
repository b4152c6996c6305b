#pragma once

#include "Manifest.h"

#include <string>
#include <vector>

namespace kpm::uninstall
{
// Reads and checks the kind's manifest and returns the entries this run must
// remove: every checked entry but those the other part's manifest also lists.
// An absent manifest gives no entries; present tells which it was.
bool loadEntries(const Roots& roots, Kind kind, bool skipOutside, std::vector<Entry>& entries, bool& present,
                 std::string& error);

// The install folder's share of a removal: the entries below the install
// folder, then the manifest, then the folders this emptied. True when none
// of them remains.
bool removeInstallShare(const Roots& roots, Kind kind, const std::vector<Entry>& entries, const LineSink& out);

// The user's share: the entries in the user's own folders. True when none
// of them remains. Their folders stay, emptied or not.
bool removeUserShare(const std::vector<Entry>& entries, const LineSink& out);

// The entries of the given place (or of every place) that still exist.
std::vector<std::string> remainingEntries(const std::vector<Entry>& entries);

// This program's own file, links resolved; empty when it cannot be told.
std::string thisProgramPath();

// The install folder of a program installed in <install>/bin, from the
// program's own location; empty when it cannot be told.
std::string installFolderOfThisProgram();

std::string helperPath(const std::string& installFolder);

// True when the file and every folder above it up to "/" are owned by root,
// are not links and cannot be written by group or others: only then may a
// program there be run as root. Otherwise why names the first that fails.
bool closedToOthers(const std::string& path, std::string& why);
} // namespace kpm::uninstall
