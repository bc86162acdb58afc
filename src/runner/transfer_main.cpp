// SPDX-License-Identifier: MIT
// acq3091-transfer: one transfer from the command line, without the window.
// The save dialog is answered with FILE; every box goes to standard error as
// one line "Caption: text". SIGINT, SIGTERM and SIGHUP (Ctrl+C, Ctrl+Break
// and the console's closing on Windows) end the transfer as an error does,
// then the program by that same signal.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/headless_window.hpp"
#include "acquisition/lab_settings.hpp"
#include "common/console_output.hpp"
#include "common/shell.hpp"
#include "common/stderr_shell.hpp"
#include "common/interruption.hpp"
#include "output/decimal_separator.hpp"
#include "common/write_signals.hpp"
#include "runner/svg_option.hpp"

#if defined(_WIN32)
#include "common/wide_text.hpp"
#endif

namespace {

constexpr const char* kUsage =
    "usage : acq3091-transfer [--separator espace|virgule|point-virgule|tabulation|autre]\n"
    "                         [--special TEXTE] [--raw|--converted]\n"
    "                         [--two-channels|--one-channel] [--bus BUS]\n"
    "                         [--board N] [--address N]\n"
    "                         [--format texte|analyse] [--svg IMAGE.svg] FICHIER\n"
    "        acq3091-transfer --version\n"
    "\n"
    "Lit une ou deux voies du Nicolet 3091 (GPIB, carte 0 et adresse 14 sauf\n"
    "réglage contraire) et les écrit dans FICHIER.\n"
    "  --separator     séparateur des champs (espace par défaut, virgule avec\n"
    "                  --format analyse)\n"
    "  --special       le texte du séparateur « autre » (avec --separator autre)\n"
    "  --raw           données brutes, sans conversion (--converted : converties)\n"
    "  --two-channels  deux voies (--one-channel : une seule)\n"
    "  --bus           driver (la bibliothèque du pilote GPIB, par défaut),\n"
    "                  prologix:serial:PORT[:BAUDS] ou prologix:tcp:HÔTE[:PORT] (contrôleur\n"
    "                  Prologix ou AR488), vxi11:HÔTE[:APPAREIL] (passerelle LAN-GPIB\n"
    "                  VXI-11, gpib0,ADRESSE par défaut) ; sinon ACQ3091_BUS, puis la ligne\n"
    "                  bus= du fichier de réglages\n"
    "  --board         la carte GPIB du pilote, de 0 à 31 (0 par défaut)\n"
    "  --address       l'adresse primaire GPIB de l'oscilloscope, de 0 à 30\n"
    "                  (14 par défaut)\n"
    "  --format        texte (le format du programme, par défaut) ou analyse\n"
    "                  (lignes de commentaire #, noms des colonnes, point décimal)\n"
    "  --svg           après un transfert terminé, écrit aussi l'image du fichier\n"
    "                  dans IMAGE.svg\n"
    "  --version       affiche la version du programme\n"
    "Ce qu'aucune option ne donne vient du fichier de réglages (clés separateur,\n"
    "autre, brutes, deux_voies, carte, adresse, format, bus) ; une option l'emporte\n"
    "sur lui.\n"
    "Sortie : 0 transfert terminé, 1 erreur, 2 mauvais usage.\n"
    "Ctrl+C ou un signal d'arrêt interrompt le transfert comme une erreur, puis le\n"
    "programme se termine par ce signal.\n";

// Exit status of a transfer stopped by a driver failure.
constexpr int kFailureStatus = 1;

int Usage(const char* problem) {
  if (problem != nullptr) {
    acq::WriteMessage(acq::StandardStream::kError, std::string("acq3091-transfer : ") + problem + "\n");
  }
  acq::WriteMessage(acq::StandardStream::kError, kUsage);
  return 2;
}

}  // namespace

// One transfer from the command line. `path_of` gives an argument of `argv`
// as a file path: on Windows the UTF-16 text that was typed, so that a name
// outside the ANSI code page reaches the file as it is; `argv` holds the
// arguments in that code page, as the program's texts are.
static int TransferFromCommandLine(int argc, char** argv,
                                   const std::function<std::filesystem::path(const char*)>& path_of) {
  const char* svg = nullptr;
  if (!acq::TakeSvgOption(argc, argv, svg)) {
    return Usage("il manque la valeur d'une option");
  }
  acq::HeadlessWindow window;  // the options, fixed from the command line
  bool have_file = false;
  std::optional<std::string> special;
  std::optional<int> separator_item;
  std::optional<bool> raw;
  std::optional<bool> two_channels;
  std::optional<acq::FileFormat> format;
  std::optional<int> board;
  std::optional<int> address;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      acq::WriteMessage(acq::StandardStream::kOutput, kUsage);
      return 0;
    }
    if (arg == "--version") {
      std::puts("acq3091-transfer " ACQ3091_VERSION);
      return 0;
    }
    if (arg == "--raw" || arg == "--converted") {
      raw = arg == "--raw";
    } else if (arg == "--two-channels" || arg == "--one-channel") {
      two_channels = arg == "--two-channels";
    } else if (arg == "--separator" || arg == "--special" || arg == "--bus" ||
               arg == "--format" || arg == "--board" || arg == "--address") {
      if (i + 1 >= argc) {
        return Usage("il manque la valeur d'une option");
      }
      const char* value = argv[++i];
      if (arg == "--special") {
        special = value;
      } else if (arg == "--bus") {
        window.bus = value;
      } else if (arg == "--format") {
        if (!(format = acq::FileFormatNamed(value))) {
          return Usage("format inconnu");
        }
      } else if (arg == "--board") {
        if (!(board = acq::SmallNumber(value, acq::kHighestBoard))) {
          return Usage("--board attend un nombre de 0 à 31");
        }
      } else if (arg == "--address") {
        if (!(address = acq::SmallNumber(value, acq::kHighestAddress))) {
          return Usage("--address attend un nombre de 0 à 30");
        }
      } else if (const int item = acq::SeparatorItemNamed(value); item < 0) {
        return Usage("séparateur inconnu");
      } else {
        separator_item = item;
      }
    } else if (arg == "--") {
      if (i + 2 != argc || have_file) {
        return Usage("un seul fichier est attendu");
      }
      window.file = path_of(argv[++i]);
      have_file = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("option inconnue");
    } else if (have_file) {
      return Usage("un seul fichier est attendu");
    } else {
      window.file = path_of(argv[i]);
      have_file = true;
    }
  }
  if (!have_file || window.file.empty()) {
    return Usage("il manque le fichier");
  }
  // The settings files give what no option gives; a line they refuse, or a
  // malformed bus setting wherever it comes from, is a usage error.
  window.board = board;
  window.address = address;
  acq::LabSettings settings;
  try {
    settings = acq::LabSettingsInForce({window.bus, board, address});
  } catch (const acq::Exception& error) {
    return Usage(error.what());
  }
  window.format = format.value_or(settings.format);
  window.separator_item = separator_item.value_or(
      settings.separator_item.value_or(window.format == acq::FileFormat::kAnalysis
                                           ? acq::kSeparatorVirgule
                                           : acq::kSeparatorEspace));
  window.special = special.value_or(settings.special);
  window.raw = raw.value_or(settings.raw);
  window.two_channels = two_channels.value_or(settings.two_channels);
  if (special && window.separator_item != acq::kSeparatorAutre) {
    return Usage("--special ne sert qu'avec --separator autre");
  }
  // The separator goes inside the data lines, which end with CR LF: neither
  // may be part of it, as the window's one-line edit box cannot hold them.
  if (window.special.find_first_of("\r\n") != std::string::npos) {
    return Usage("--special ne peut contenir ni retour chariot ni saut de ligne");
  }
  if (svg != nullptr && window.format == acq::FileFormat::kAnalysis) {
    // The picture is drawn from the program's own file only.
    return Usage("--svg ne sert qu'avec --format texte");
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(window.file, error);
  if (!error) {
    window.file = absolute;
  }

  acq::IgnoreWriteSignals();
  acq::InstallInterruptionHandlers();
  acq::StderrShell shell(kFailureStatus);
  acq::SetShell(&shell);
  acq::ReadDecimalSeparator();

  acq::TransferResult result(acq::TransferOutcome::kFailed);
  acq::RunHandler([&] { result = acq::TransferCommand(window); });
  acq::EndProgramIfStopped(result);  // a fatal failure's boxes, then exit status 1
  if (result.outcome == acq::TransferOutcome::kInterrupted) {
    acq::RaisePendingInterruption();  // on Linux the process ends by its signal
    return acq::InterruptedExitCode();
  }
  if (result.outcome != acq::TransferOutcome::kCompleted) {
    return kFailureStatus;
  }
  // The data file is complete and closed: its picture comes after it.
  return svg != nullptr ? acq::WriteTransferPicture(window.file, path_of(svg)) : 0;
}

#if defined(_WIN32)

// Built with -municode: the system gives the command line in UTF-16.
int wmain(int argc, wchar_t** wide_argv) {
  std::vector<std::string> texts;
  std::vector<std::filesystem::path> paths;
  for (int i = 0; i < argc; ++i) {
    texts.push_back(acq::CodePageFromWide(wide_argv[i], 0));  // CP_ACP
    paths.emplace_back(wide_argv[i]);
  }
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  // Each argument's text is known by where it is kept, whatever the
  // options taken out of argv before it.
  const auto path_of = [&](const char* arg) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].data() == arg) return paths[i];
    }
    return std::filesystem::path(arg);
  };
  return TransferFromCommandLine(argc, argv.data(), path_of);
}

#else

int main(int argc, char** argv) {
  return TransferFromCommandLine(argc, argv, [](const char* arg) { return std::filesystem::path(arg); });
}

#endif
