// The replays screen: the list, and playing, verifying and deleting.
#include "frontend/replays_screen.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "content/move_list.h"
#include "draw/small_font.h"
#include "frontend/overlay_screen.h"
#include "platform/keys.h"
#include "replay/replay_store.h"
#include "replay/replay_file.h"
#include "app/replay_play.h"
#include "app/game_state.h"

namespace fs = std::filesystem;

namespace {

constexpr Integer DeleteKey = 46;
// Seven rows of 38 from y 104 end at 370, just above the message line at 372.
constexpr int RowsShown = 7, RowTop = 104, RowHeight = 38, RowX = 64;

// "20261231-164005-123-abcd.tfreplay" as "2026-12-31 16:40:05"; the name
// itself when it is not of that form.
std::string DateOfName(const std::string& strName) {
  // The length is tested first, so the fixed positions after it exist. Only digits and the dash
  // are checked, not whether they make a real date.
  const bool bDigits = strName.size() >= 15 && std::all_of(strName.begin(), strName.begin() + 8, ::isdigit) &&
                       strName[8] == '-' && std::all_of(strName.begin() + 9, strName.begin() + 15, ::isdigit);
  if (!bDigits) return strName;
  return strName.substr(0, 4) + "-" + strName.substr(4, 2) + "-" + strName.substr(6, 2) + " " + strName.substr(9, 2) +
         ":" + strName.substr(11, 2) + ":" + strName.substr(13, 2);
}

// 640 ticks of 130 ms are 83200 ms, so 83 whole seconds, shown as "1:23"; 5 seconds show as
// "0:05". The product is widened first so that a long replay cannot overflow an int.
std::string LengthText(std::size_t nTicks, int nTickMs) {
  const long long nSeconds = static_cast<long long>(nTicks) * nTickMs / 1000;
  const std::string strSeconds = std::to_string(nSeconds % 60);
  return std::to_string(nSeconds / 60) + ":" + (strSeconds.size() < 2 ? "0" : "") + strSeconds;
}

// KeyDown sees a key first, and what it refuses can still arrive as a MenuInput. m_nRow is the
// chosen entry and m_nTop the first one drawn; both index m_Entries and must be brought back into
// range whenever the row or the list changes.
class ReplaysScreen : public OverlayScreen {
 public:
  explicit ReplaysScreen(frmFld& fld) : OverlayScreen(fld) { Reload(); }
  const char* Name() const override { return "replays"; }

  bool KeyDown(Integer KeyCode) override {
    // An open question comes before the other keys, and its answer is always taken here, so Esc
    // says no without also closing the screen.
    if (m_bAsking) {
      // Only Enter deletes; every other key keeps the replay.
      m_bAsking = false;
      if (KeyCode == vk::Enter) Delete();
      else m_strMessage.clear();
      return true;
    }
    // On an empty list Chosen() is null, so V and Delete are not taken.
    if (KeyCode == vk::Letter('v') && Chosen()) {
      Verify();
      return true;
    }
    if (KeyCode == DeleteKey && Chosen()) {
      m_bAsking = true;
      m_strMessage = "DELETE THIS REPLAY?  ENTER: YES   ESC: NO";
      return true;
    }
    return false;
  }

  void Input(MenuInput input) override {
    const int nCount = static_cast<int>(m_Entries.size());
    switch (input) {
      case MenuInput::Up:
        // Adding nCount - 1 steps back without a negative remainder: of 5 rows, row 0 goes to 4.
        // The count is tested because a remainder by zero is undefined.
        if (nCount > 0) m_nRow = (m_nRow + nCount - 1) % nCount;
        m_strMessage.clear();
        break;
      case MenuInput::Down:
        if (nCount > 0) m_nRow = (m_nRow + 1) % nCount;
        m_strMessage.clear();
        break;
      case MenuInput::Choose:
        if (Chosen()) Play();
        break;
      case MenuInput::Back: Close(); break;
      default: break;
    }
    // The window moves only as far as the chosen row needs. With row 9 the top must lie in 3..9,
    // so a top of 0 becomes 3; going up to row 2 then pulls it to 2.
    m_nTop = std::clamp(m_nTop, std::max(0, m_nRow - RowsShown + 1), m_nRow);
  }

  void Draw() override {
    const PanelColours c = PanelColoursOf(m_Fld);
    DrawPanel(m_Fld, "REPLAYS");
    const std::string& strDir = m_Fld.Options.ReplayDir;
    if (strDir.empty()) {
      PanelTextCentred(m_Fld, 180, "NO REPLAY FOLDER IN THIS RUN", c.Gold, 2);
      PanelTextCentred(m_Fld, 210, "(HEADLESS RUNS KEEP REPLAYS ONLY WITH --REPLAY-DIR DIR)", c.Light, 1);
    } else if (m_Entries.empty()) {
      PanelTextCentred(m_Fld, 180, "NO REPLAYS IN THE FOLDER YET", c.Gold, 2);
      PanelTextCentred(m_Fld, 210, "EVERY MATCH PLAYED TO ITS END IS KEPT HERE", c.Light, 1);
    }
    const int nEnd = std::min(static_cast<int>(m_Entries.size()), m_nTop + RowsShown);
    for (int i = m_nTop; i < nEnd; ++i) {
      const ReplayListEntry& e = m_Entries[static_cast<std::size_t>(i)];
      const int nY = RowTop + (i - m_nTop) * RowHeight;
      if (i == m_nRow) PanelBox(m_Fld, RowX - 10, nY - 6, 532, RowHeight - 4, c.Mark);
      PanelText(m_Fld, RowX, nY, e.Date, i == m_nRow ? c.Gold : c.Light, 2);
      // An unreadable entry has only its path, date and error filled, so the other columns are
      // skipped.
      if (!e.Error.empty()) {
        PanelText(m_Fld, RowX, nY + 18, "CANNOT BE READ: " + e.Error, c.Grey, 1);
        continue;
      }
      PanelText(m_Fld, RowX + 300, nY, e.Length, c.Light, 2);
      PanelText(m_Fld, RowX + 380, nY + 4, "V" + e.Version, c.Grey, 1);
      PanelText(m_Fld, RowX, nY + 18, e.Fighters, c.Light, 1);
    }
    if (!m_strMessage.empty()) PanelTextCentred(m_Fld, 372, m_strMessage, c.Gold, 1);
    if (!strDir.empty()) {
      std::string strShown = "FOLDER: " + strDir;
      // Keeps the end of a long path: 11 characters of lead and 77 of path make 88. The path is
      // longer than 80 here, so the start of the substr stays in range.
      if (strShown.size() > 88) strShown = "FOLDER: ..." + strDir.substr(strDir.size() - 77);
      PanelTextCentred(m_Fld, 400, strShown, c.Grey, 1);
    }
    PanelTextCentred(m_Fld, PanelBottom - 22, "ENTER: PLAY   V: VERIFY   DELETE: DELETE   ESC: BACK", c.Gold, 1);
  }

 private:
  // Points into m_Entries, so it must not be used after Reload replaces the list; null when the
  // list is empty.
  const ReplayListEntry* Chosen() const {
    if (m_nRow < 0 || m_nRow >= static_cast<int>(m_Entries.size())) return nullptr;
    return &m_Entries[static_cast<std::size_t>(m_nRow)];
  }

  void Reload() {
    m_Entries = ListReplays(m_Fld.AppPath, m_Fld.Options.ReplayDir);
    // The row number stays where it was unless the list got shorter: deleting the last of 5 moves
    // row 4 to 3, and an empty list gives 0.
    m_nRow = std::min(m_nRow, std::max(0, static_cast<int>(m_Entries.size()) - 1));
    m_nTop = std::clamp(m_nTop, std::max(0, m_nRow - RowsShown + 1), m_nRow);
  }

  void Play() {
    const std::string strError = PlayReplayOnFrontEnd(m_Fld, Chosen()->Path);
    // The screen shows one fixed line for any failure; the exact reason goes to stderr.
    m_strMessage = strError.empty() ? "" : "THE REPLAY DID NOT PLAY AS RECORDED";
    if (!strError.empty()) std::fprintf(stderr, "tagfight: %s\n", strError.c_str());
  }

  void Verify() {
    std::string strResult;
    const bool bGood = VerifyReplay(m_Fld.AppPath, Chosen()->Path, strResult);
    m_Fld.Sys.GetTrace().Event("verify", {{"file", Trace::Str(fs::path(Chosen()->Path).filename().string())},
                                          {"ok", Trace::Bool(bGood)}});
    // The file's name is on the row already.
    const std::string strName = Chosen()->Path + ": ";
    // Only a leading path is cut off; a result that starts otherwise is shown whole.
    if (strResult.compare(0, strName.size(), strName) == 0) strResult.erase(0, strName.size());
    m_strMessage = (bGood ? "VERIFIED: " : "DIFFERS: ") + strResult;
  }

  void Delete() {
    std::error_code ec;
    // With an error code, remove does not throw. It returns false with no error when the file did
    // not exist, which is the "gone already" case below.
    const bool bGone = fs::remove(Chosen()->Path, ec);
    m_strMessage = bGone ? "DELETED" : "CANNOT DELETE IT: " + (ec ? ec.message() : std::string("it is gone already"));
    // Comes last because it replaces the entry whose path was just used. The row then holds the
    // next older replay, if there is one.
    Reload();
  }

  std::vector<ReplayListEntry> m_Entries;
  int m_nRow = 0, m_nTop = 0;
  bool m_bAsking = false;
  std::string m_strMessage;
};

}  // namespace

// A folder that cannot be opened gives an empty list, not an error. Every listed file is read
// here, so the cost grows with the folder.
std::vector<ReplayListEntry> ListReplays(const std::string& strAppPath, const std::string& strDir) {
  std::vector<ReplayListEntry> entries;
  if (strDir.empty()) return entries;
  std::error_code ec;
  std::vector<fs::path> paths;
  for (fs::directory_iterator it(strDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ReplayExtension && it->is_regular_file(ec)) paths.push_back(it->path());
  // Names that start with the time sort by time as plain text, so descending order puts the newest
  // first.
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
  std::map<char, std::string> names;
  // Looks each fighter's name up once per listing. The references stay valid because a map does
  // not move its elements when others are added.
  auto name = [&](char c) -> const std::string& {
    auto it = names.find(c);
    if (it == names.end()) it = names.emplace(c, CharacterName(strAppPath, std::string(1, c))).first;
    return it->second;
  };
  for (const fs::path& path : paths) {
    ReplayListEntry entry;
    entry.Path = path.string();
    entry.Date = DateOfName(path.filename().string());
    Replay replay;
    std::string strError;
    if (!ReadReplayFile(entry.Path, replay, strError)) {
      // Drops the text up to the first ": ", so "x: y" is shown as "y".
      const std::size_t nColon = strError.find(": ");
      entry.Error = nColon == std::string::npos ? strError : strError.substr(nColon + 2);
    } else {
      const ReplayHeader& h = replay.Header;
      // Reads the codes at n and n + 1, where '0' in second place means no partner. It is called
      // only once the length is known to be 4; codes of another length are shown as they are.
      auto side = [&](std::size_t n) {
        std::string s = name(h.Codes[n]);
        if (h.Codes[n + 1] != '0') s += " + " + name(h.Codes[n + 1]);
        return s;
      };
      entry.Fighters = h.Codes.size() == 4 ? side(0) + " vs " + side(2) : h.Codes;
      // A header with a tick length of 0 is counted at 130 ms a tick.
      entry.Length = LengthText(replay.Inputs.Ticks.size(), h.TickLength ? h.TickLength : 130);
      entry.Version = h.GameVersion;
    }
    // Unreadable files are listed too, so they can be seen and deleted from the screen.
    entries.push_back(std::move(entry));
  }
  return entries;
}

void RunReplaysScreen(frmFld& fld) {
  ReplaysScreen screen(fld);
  RunOverlay(fld, screen);
}
