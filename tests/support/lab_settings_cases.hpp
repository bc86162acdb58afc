// SPDX-License-Identifier: MIT
#pragma once
// The settings files that the runner, the Qt window and the Win32 window are
// tested with: what each one makes the window start with, or the message
// that refuses it. One table for every layer.

#include <string>
#include <utility>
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

inline LabSettingsCase Accepted(std::string name, std::string file, int item = 0,
                                std::string special = "", bool raw = false,
                                bool two_channels = false) {
  return {std::move(name), std::move(file), item, std::move(special), raw, two_channels, "", 0};
}

inline LabSettingsCase Refused(std::string name, std::string file, std::string refusal,
                               int line) {
  return {std::move(name), std::move(file), 0, "", false, false, std::move(refusal), line};
}

inline std::vector<LabSettingsCase> LabSettingsCases() {
  const std::string separators = "espace, virgule, point-virgule, tabulation ou autre";
  const std::string address = "un nombre de 0 à 30";
  return {
      Accepted("Empty", ""),
      Accepted("CommentsOnly", "# réglages du labo\n; rien\n[acq3091]\n"),
      Accepted("Comma", "separateur=virgule\n", 1),
      // Keys whatever their case, blanks around, CR LF ends.
      Accepted("TabUpperCaseKey", "SEPARATEUR = tabulation\r\n", 3),
      Accepted("Other", "separateur=autre\nautre=<%s>\n", 4, "<%s>"),
      // The text is kept for when "&Autre" is chosen.
      Accepted("OtherTextAlone", "autre=;\n", 0, ";"),
      Accepted("RawTwoChannels", "brutes=oui\ndeux_voies=oui\n", 0, "", true, true),
      Accepted("RawNo", "brutes=non\ndeux_voies=non\n"),
      // The file for analysis tools takes a comma unless told otherwise.
      Accepted("AnalysisFormat", "format=analyse\n", 1),
      Accepted("AnalysisWithSpace", "format=analyse\nseparateur=espace\n", 0),
      Accepted("ProgramFormat", "format=texte\n", 0),
      // The instrument's place, the bus and the preview: not the window's.
      Accepted("PlaceBusPreview", "adresse=14\ncarte=0\napercu=non\nbus=driver\n"),
      Accepted("LastLineOfAKeyCounts", "separateur=virgule\nseparateur=point-virgule\n", 2),
      Accepted("Utf16",
               Utf16LittleEndian("# labo\r\nseparateur=point-virgule\r\ndeux_voies=oui\r\n"), 2,
               "", false, true),
      Accepted("Utf8Mark", "\xEF\xBB\xBF" "brutes=oui\n", 0, "", true),

      Refused("SeparatorUnknown", "separateur=pipe\n",
              "Réglage separateur incorrect ({}) : 'pipe' ; attendu : " + separators, 1),
      // Values are taken as written.
      Refused("SeparatorCapital", "# labo\nseparateur=Virgule\n",
              "Réglage separateur incorrect ({}) : 'Virgule' ; attendu : " + separators, 2),
      Refused("RawYes", "brutes=yes\n",
              "Réglage brutes incorrect ({}) : 'yes' ; attendu : oui ou non", 1),
      Refused("TwoChannelsOne", "deux_voies=1\n",
              "Réglage deux_voies incorrect ({}) : '1' ; attendu : oui ou non", 1),
      Refused("AddressTooHigh", "adresse=31\n",
              "Réglage adresse incorrect ({}) : '31' ; attendu : " + address, 1),
      Refused("AddressNegative", "adresse=-1\n",
              "Réglage adresse incorrect ({}) : '-1' ; attendu : " + address, 1),
      Refused("AddressWithComment", "adresse=14 # scope\n",
              "Réglage adresse incorrect ({}) : '14 # scope' ; attendu : " + address, 1),
      Refused("AddressEmpty", "adresse=\n",
              "Réglage adresse incorrect ({}) : '' ; attendu : " + address, 1),
      Refused("BoardTooHigh", "carte=32\n",
              "Réglage carte incorrect ({}) : '32' ; attendu : un nombre de 0 à 31", 1),
      Refused("FormatCsv", "format=csv\n",
              "Réglage format incorrect ({}) : 'csv' ; attendu : texte ou analyse", 1),
      Refused("PreviewMaybe", "apercu=peut-etre\n",
              "Réglage apercu incorrect ({}) : 'peut-etre' ; attendu : oui ou non", 1),
      Refused("BusNotABus", "bus=gpib\n", "Réglage du bus incorrect ({}) : 'gpib'", 1),
      // A typo does not go unnoticed, after good lines too.
      Refused("UnknownKey", "separateur=virgule\nadrese=5\n", "Réglage inconnu ({}) : 'adrese'",
              2),
      Refused("UnknownKeyUtf16", Utf16LittleEndian("voies=2\r\n"),
              "Réglage inconnu ({}) : 'voies'", 1),
  };
}

// The message of a refused case, its file and line named by `place`.
inline std::string RefusalAt(const LabSettingsCase& c, const std::string& place) {
  std::string text = c.refusal;
  text.replace(text.find("{}"), 2, place);
  return text;
}

}  // namespace acq::test
