// SPDX-License-Identifier: MIT
#include "ui/form/command_line.hpp"

#include <string_view>

namespace acq::form {
namespace {

// Maps the arguments to a CommandLineAnswer and prints nothing itself: the caller opens the
// window, or writes the text and exits with the code.
constexpr const char* kUsage =
    "usage : acq3091\n"
    "        acq3091 --version | --help\n"
    "\n"
    "Ouvre la fenêtre d'acquisition du Nicolet 3091 (GPIB, carte 0 et adresse 14\n"
    "sauf réglage contraire : clés carte et adresse du fichier de réglages).\n"
    "  --version  affiche la version du programme\n"
    "  --help     affiche cette aide\n"
    "Le même transfert sans fenêtre, pour les scripts : acq3091-transfer --help.\n";

}  // namespace

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) {
    return {};
  }
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--version") {
    return {false, 0, "acq3091 " ACQ3091_VERSION "\n"};
  }
  if (argc == 2 && (first == "--help" || first == "-h")) {
    return {false, 0, kUsage};
  }
  // A lone "-x" is called an unknown option. A lone "-", an empty argument, or two or more
  // arguments, even "--version" twice, get the other message.
  const char* problem = first.size() > 1 && first[0] == '-' && argc == 2
                            ? "option inconnue"
                            : "la fenêtre ne prend pas d'autre argument";
  return {false, kUsageErrorStatus, std::string("acq3091 : ") + problem + "\n" + kUsage};
}

}  // namespace acq::form
