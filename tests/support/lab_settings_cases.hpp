// SPDX-License-Identifier: MIT
#pragma once
// The settings files that the runner, the Qt window and the Win32 window are
// tested with: what each one makes the window start with, or the message
// that refuses it. One table for every layer.

#include <string>
#include <vector>

namespace acq::test {

// `text` in UTF-16LE after its byte-order mark, as Notepad saves "Unicode".
inline std::string Utf16LittleEndian(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

struct LabSettingsCase {
  std::string name;
  std::string file;  // the settings file's bytes
  // Accepted: what the window starts with.
  int item = 0;
  std::string special;
  bool raw = false;
  bool two_channels = false;
  // Refused: the message, "{}" standing for the file and its line (as
  // SettingsPlace names them), and that line. "" when accepted.
  std::string refusal;
  int line = 0;
};

inline std::vector<LabSettingsCase> LabSettingsCases() {
  return {
      {"Empty", ""},
      {"CommentsOnly", "# réglages du labo\n; rien\n[acq3091]\n"},
      {"Comma", "separateur=virgule\n", 1},
      // Keys whatever their case, blanks around, CR LF ends.
      {"TabUpperCaseKey", "SEPARATEUR = tabulation\r\n", 3},
      {"Other", "separateur=autre\nautre=<%s>\n", 4, "<%s>"},
      // The text is kept for when "&Autre" is chosen.
      {"OtherTextAlone", "autre=;\n", 0, ";"},
      {"RawTwoChannels", "brutes=oui\ndeux_voies=oui\n", 0, "", true, true},
      {"RawNo", "brutes=non\ndeux_voies=non\n"},
      // The file for analysis tools takes a comma unless told otherwise.
      {"AnalysisFormat", "format=analyse\n", 1},
      {"AnalysisWithSpace", "format=analyse\nseparateur=espace\n", 0},
      {"ProgramFormat", "format=texte\n", 0},
      // The instrument's place, the bus and the preview: not the window's.
      {"PlaceBusPreview", "adresse=14\ncarte=0\napercu=non\nbus=driver\n"},
      {"LastLineOfAKeyCounts", "separateur=virgule\nseparateur=point-virgule\n", 2},
      {"Utf16", Utf16LittleEndian("# labo\r\nseparateur=point-virgule\r\ndeux_voies=oui\r\n"), 2, "",
       false, true},
      {"Utf8Mark", "\xEF\xBB\xBF" "brutes=oui\n", 0, "", true},

      {"SeparatorUnknown", "separateur=pipe\n", 0, "", false, false,
       "Réglage separateur incorrect ({}) : 'pipe' ; attendu : espace, virgule, point-virgule, "
       "tabulation ou autre", 1},
      // Values are taken as written.
      {"SeparatorCapital", "# labo\nseparateur=Virgule\n", 0, "", false, false,
       "Réglage separateur incorrect ({}) : 'Virgule' ; attendu : espace, virgule, "
       "point-virgule, tabulation ou autre", 2},
      {"RawYes", "brutes=yes\n", 0, "", false, false,
       "Réglage brutes incorrect ({}) : 'yes' ; attendu : oui ou non", 1},
      {"TwoChannelsOne", "deux_voies=1\n", 0, "", false, false,
       "Réglage deux_voies incorrect ({}) : '1' ; attendu : oui ou non", 1},
      {"AddressTooHigh", "adresse=31\n", 0, "", false, false,
       "Réglage adresse incorrect ({}) : '31' ; attendu : un nombre de 0 à 30", 1},
      {"AddressNegative", "adresse=-1\n", 0, "", false, false,
       "Réglage adresse incorrect ({}) : '-1' ; attendu : un nombre de 0 à 30", 1},
      {"AddressWithComment", "adresse=14 # scope\n", 0, "", false, false,
       "Réglage adresse incorrect ({}) : '14 # scope' ; attendu : un nombre de 0 à 30", 1},
      {"AddressEmpty", "adresse=\n", 0, "", false, false,
       "Réglage adresse incorrect ({}) : '' ; attendu : un nombre de 0 à 30", 1},
      {"BoardTooHigh", "carte=32\n", 0, "", false, false,
       "Réglage carte incorrect ({}) : '32' ; attendu : un nombre de 0 à 31", 1},
      {"FormatCsv", "format=csv\n", 0, "", false, false,
       "Réglage format incorrect ({}) : 'csv' ; attendu : texte ou analyse", 1},
      {"PreviewMaybe", "apercu=peut-etre\n", 0, "", false, false,
       "Réglage apercu incorrect ({}) : 'peut-etre' ; attendu : oui ou non", 1},
      {"BusNotABus", "bus=gpib\n", 0, "", false, false, "Réglage du bus incorrect ({}) : 'gpib'",
       1},
      // A typo does not go unnoticed, after good lines too.
      {"UnknownKey", "separateur=virgule\nadrese=5\n", 0, "", false, false,
       "Réglage inconnu ({}) : 'adrese'", 2},
      {"UnknownKeyUtf16", Utf16LittleEndian("voies=2\r\n"), 0, "", false, false,
       "Réglage inconnu ({}) : 'voies'", 1},
  };
}

// The message of a refused case, its file and line named by `place`.
inline std::string RefusalAt(const LabSettingsCase& c, const std::string& place) {
  std::string text = c.refusal;
  text.replace(text.find("{}"), 2, place);
  return text;
}

}  // namespace acq::test
