// The online screen: its table of entries, typing the port and the address,
// the last addresses, the delay, and the sessions it plays in this window.
#include "frontend/online_screen.h"

#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <vector>

#include "draw/small_font.h"
#include "frontend/overlay_screen.h"
#include "frontend/recent_hosts.h"
#include "net/content_hash.h"
#include "net/enet_link.h"
#include "net/lan_games.h"
#include "net/packet.h"
#include "net/rooms_client.h"
#include "net/rooms_protocol.h"
#include "net/rooms_socket.h"
#include "net/rollback_session.h"
#include "platform/keys.h"
#include "app/game_state.h"
#include "app/online_play.h"

namespace {

// Limits typing alone: an address taken from the last ten goes into the field whole, whatever its
// length.
constexpr std::size_t MostAddressCharacters = 60;
constexpr std::size_t ShownMessages = 4;
constexpr int ListTop = 100, LabelX = 76, TextX = 76;
// The gap between entries: closer when a lobby adds its entries (and the
// list starts higher).
constexpr int EntryStep = 26, CloseEntryStep = 19, CloseListTop = 92;
constexpr Integer BackspaceKey = 8;

// The characters a host name, an IPv4 or bracketed IPv6 address and a port
// are made of.
bool AddressCharacter(Integer KeyAscii) {
  // Plain ASCII ranges, so the answer does not depend on the locale as std::isalnum's would. A
  // space or an underscore is refused.
  return (KeyAscii >= 'a' && KeyAscii <= 'z') || (KeyAscii >= 'A' && KeyAscii <= 'Z') ||
         (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.' || KeyAscii == ':' || KeyAscii == '-' ||
         KeyAscii == '[' || KeyAscii == ']';
}

std::string Upper(std::string str) {
  // The cast to unsigned char is needed because std::toupper is undefined for a negative value,
  // which a plain char above 127 can be.
  for (char& ch : str) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return str;
}

// Left / Right through a list of nCount, round; from none (-1) to the first or the last.
void StepThrough(int& nAt, int nStep, std::size_t nCount) {
  const int n = static_cast<int>(nCount);
  // Adding n before the modulo keeps a step of -1 from going negative: in a list of 3, Left from 0
  // gives (0 - 1 + 3) % 3 = 2. From -1, Right gives 0 and Left gives 2. An empty list leaves nAt
  // alone, so a caller that indexes with it must rule that case out first.
  if (n > 0) nAt = nAt < 0 ? (nStep > 0 ? 0 : n - 1) : (nAt + nStep + n) % n;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& strBetween) {
  std::string strAll;
  for (const std::string& strPart : parts) strAll += (strAll.empty() ? "" : strBetween) + strPart;
  return strAll;
}

// The host's seed base for a session started here: from the clock, as a
// --host without --seed has it.
std::uint64_t SessionSeed() {
  const auto nNow = std::chrono::system_clock::now().time_since_epoch().count();
  // The process id goes into the upper 32 bits, so two processes on one machine that read the same
  // clock value still get different seeds.
  return static_cast<std::uint64_t>(nNow) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
}

class OnlineScreen;

// One entry of the screen. Detail draws what the entry shows while it is
// marked (from nY down); Side takes Left (-1) and Right (+1); Field is the
// text typing changes while it is marked (none: typing is not taken);
// Choose is Enter's. An entry for a lobby is shown only where one is set.
struct OnlineEntry {
  const char* Label;
  bool NeedsLobby;
  void (OnlineScreen::*Detail)(int nY);
  void (OnlineScreen::*Side)(int nStep);
  std::string* (OnlineScreen::*Field)();
  void (OnlineScreen::*Choose)();
};

// Up and Down mark an entry of m_Shown, and the other keys go through that entry's member
// pointers. Hosting, joining and spectating check their field, fill an OnlineOptions and end in
// Play, which returns when the session is over. The network search and the lobby query do not
// block like that: Choose starts them, Wake moves them on and stores the result, and the detail
// functions show whichever state the members are in.
class OnlineScreen : public OverlayScreen {
 public:
  explicit OnlineScreen(frmFld& fld);
  const char* Name() const override { return "online"; }

  bool KeyDown(Integer KeyCode) override {
    // Typing: letters and digits are the field's, not the sides' keys; the
    // arrows, Enter, Esc and Tab keep their meaning.
    if (KeyCode == vk::Escape || KeyCode == vk::Enter || KeyCode == vk::Up || KeyCode == vk::Down ||
        KeyCode == vk::Left || KeyCode == vk::Right || KeyCode == vk::Tab)
      return false;
    // On an entry without a field no key is claimed, so letters keep their menu meaning there.
    return Entry().Field != nullptr;
  }

  void KeyPress(Integer KeyAscii) override {
    if (Entry().Field == nullptr) return;
    // The key of ':' gives ';' without Shift: HOST;PORT is typed as HOST:PORT.
    if (KeyAscii == ';') KeyAscii = ':';
    // Two entries can return the same string, so what is typed for joining is also there for
    // spectating.
    std::string& strField = *(this->*Entry().Field)();
    m_strNote.clear();
    // The field's address decides what it takes: the port up to five digits, the address the
    // characters of AddressCharacter, the code letters turned to capitals ('g' is stored as 'G').
    // Other characters are dropped without a note. Backspace on an empty field falls through to
    // these tests, and none of them accepts its code.
    if (KeyAscii == BackspaceKey && !strField.empty()) strField.pop_back();
    else if (&strField == &m_strPort && KeyAscii >= '0' && KeyAscii <= '9' && strField.size() < 5)
      strField += static_cast<char>(KeyAscii);
    else if (&strField == &m_strAddress && AddressCharacter(KeyAscii) && strField.size() < MostAddressCharacters)
      strField += static_cast<char>(KeyAscii);
    else if (&strField == &m_strCode && strField.size() < RoomCodeLength &&
             ((KeyAscii >= 'a' && KeyAscii <= 'z') || (KeyAscii >= 'A' && KeyAscii <= 'Z')))
      strField += static_cast<char>(KeyAscii >= 'a' ? KeyAscii - 'a' + 'A' : KeyAscii);
  }

  void Input(MenuInput input) override;
  void Draw() override;

  // Searching the network or asking the lobby: awake often for the answers.
  Long WakeMs() const override { return m_pSearch || m_pBrowser ? 20 : 500; }
  void Wake() override;  // the cursor blinks, the search and the room list listen

  // ---- the entries' handlers (g_Entries) ----
  void HostDetail(int nY);
  // With two values either direction is the same flip, so the step is not used. Both hosting
  // entries share this handler and m_bTeam, so a change made on one shows on the other.
  void HostSide(int nStep) { m_bTeam = !m_bTeam; (void)nStep; }
  std::string* PortField() { return &m_strPort; }
  void HostChoose() { HostOn(false); }
  void RoomHostDetail(int nY);
  void RoomHostChoose() { HostOn(true); }
  void JoinDetail(int nY);
  void JoinSide(int nStep);
  std::string* AddressField() { return &m_strAddress; }
  void JoinChoose() { StartWithAddress(false); }
  void RoomJoinDetail(int nY);
  void RoomCodeSide(int nStep);
  std::string* CodeField() { return &m_strCode; }
  void RoomJoinChoose() { StartWithCode(false); }
  void RoomSpectateDetail(int nY);
  void RoomSpectateChoose() { StartWithCode(true); }
  void BrowseDetail(int nY);
  void BrowseSide(int nStep);
  void BrowseChoose();
  void LanDetail(int nY);
  void LanSide(int nStep);
  void LanChoose();
  void SpectateDetail(int nY);
  void SpectateChoose() { StartWithAddress(true); }
  void DelayDetail(int nY);
  void DelaySide(int nStep);
  void BackDetail(int nY);
  void BackChoose() { Close(); }

 private:
  const OnlineEntry& Entry() const;
  int Entries() const { return static_cast<int>(m_Shown.size()); }
  void HostOn(bool bRoom);
  void StartWithAddress(bool bSpectate);
  void StartWithCode(bool bSpectate);
  // Puts a game joined first in the last ten, and reads them again.
  void Remember(const std::string& strEntry);
  void ReadRecent();
  // The screen's clock for the lobby's answers and their round trip.
  long long NowMs() const { return static_cast<long long>(m_Fld.Sys.TickCount()); }
  void Play(OnlineOptions options, const char* szScreen);
  std::string Cursor(const std::string* pField) const;
  // The line of the last ten under a field: which one is shown, or szNone.
  void RecentLine(int nY, const char* szWhat, std::size_t nCount, int nAt, const char* szNone);
  // A spectating entry's detail: its field, whose matches, which entry has the same.
  void WatchDetail(int nY, const char* szField, const std::string* pField, const char* szWhose, const char* szSame);
  void Line(int nY, const std::string& strText, std::uint8_t nColour, int nScale = 1) {
    PanelText(m_Fld, TextX, nY, strText, nColour, nScale);
  }

  // The pointers stay valid because g_Entries is a constant table with static lifetime.
  std::vector<const OnlineEntry*> m_Shown;  // the entries of g_Entries this screen has
  int m_nEntry = 0;                         // in m_Shown
  std::string m_strLobby;                   // [online] lobby: HOST[:PORT], or none
  std::string m_strCode;                    // the room code typed
  std::string m_strPort = std::to_string(DefaultNetPort);
  bool m_bTeam = false;
  std::string m_strAddress;
  std::vector<std::string> m_Recent;  // the last addresses, newest first
  int m_nRecent = -1;                 // the one shown in the field; -1: typed
  std::vector<std::string> m_RecentRooms;  // the last room codes, newest first
  int m_nRecentRoom = -1;                  // the one shown in the code field; -1: typed
  int m_nDelay = AutoDelay;
  std::string m_strAddresses;         // this machine's
  // Replaced by Play after each session, not added to.
  std::vector<std::string> m_Messages;  // the last session's
  std::string m_strNote;
  // Set only while a search runs: WakeMs, LanDetail and LanChoose take a non-null pointer as
  // "searching".
  std::unique_ptr<LanSearch> m_pSearch;  // listening for the games of this network
  Long m_nSearchStart = 0;               // when it began (TickCount)
  // Tells an empty m_Lan that was never searched for from a search that found nothing.
  bool m_bSearched = false;
  std::vector<LanGame> m_Lan;            // what the last search found
  int m_nLan = 0;                        // the one marked
  // Declared before m_pBrowser, which is built on this socket: members are destroyed in reverse
  // order, so the browser goes first when the screen closes in the middle of a query.
  std::unique_ptr<RoomSocket> m_pLobbySocket;  // asking the lobby for its rooms
  std::unique_ptr<RoomBrowser> m_pBrowser;
  bool m_bBrowsed = false;
  std::vector<ListedRoom> m_Rooms;       // the lobby's public list, as it last came
  int m_nRoom = 0;                       // the one marked
  // The round trip to the lobby in milliseconds; -1 while none has been measured.
  int m_nLobbyPing = -1;
  std::string m_strBrowseError;          // why the list did not come
};

// The rows stand in the order they are shown. BROWSE ROOMS is listed even without a lobby, because
// its detail then tells how to set one. INPUT DELAY has no Choose, so Enter does nothing there but
// clear the note.
const OnlineEntry g_Entries[] = {
    {"HOST A SESSION", false, &OnlineScreen::HostDetail, &OnlineScreen::HostSide, &OnlineScreen::PortField,
     &OnlineScreen::HostChoose},
    {"HOST WITH A ROOM CODE", true, &OnlineScreen::RoomHostDetail, &OnlineScreen::HostSide, nullptr,
     &OnlineScreen::RoomHostChoose},
    {"JOIN A SESSION", false, &OnlineScreen::JoinDetail, &OnlineScreen::JoinSide, &OnlineScreen::AddressField,
     &OnlineScreen::JoinChoose},
    {"JOIN BY ROOM CODE", true, &OnlineScreen::RoomJoinDetail, &OnlineScreen::RoomCodeSide, &OnlineScreen::CodeField,
     &OnlineScreen::RoomJoinChoose},
    {"SPECTATE", false, &OnlineScreen::SpectateDetail, nullptr, &OnlineScreen::AddressField,
     &OnlineScreen::SpectateChoose},
    {"SPECTATE BY ROOM CODE", true, &OnlineScreen::RoomSpectateDetail, &OnlineScreen::RoomCodeSide,
     &OnlineScreen::CodeField, &OnlineScreen::RoomSpectateChoose},
    {"JOIN A GAME ON THIS NETWORK", false, &OnlineScreen::LanDetail, &OnlineScreen::LanSide, nullptr,
     &OnlineScreen::LanChoose},
    {"BROWSE ROOMS", false, &OnlineScreen::BrowseDetail, &OnlineScreen::BrowseSide, nullptr,
     &OnlineScreen::BrowseChoose},
    {"INPUT DELAY", false, &OnlineScreen::DelayDetail, &OnlineScreen::DelaySide, nullptr, nullptr},
    {"BACK", false, &OnlineScreen::BackDetail, nullptr, nullptr, &OnlineScreen::BackChoose},
};

// A lobby in Options goes before the one in PlayerSettings. It is settled here once, and with it
// the list of entries: seven without a lobby, ten with one.
OnlineScreen::OnlineScreen(frmFld& fld)
    : OverlayScreen(fld), m_strLobby(fld.Options.Lobby.empty() ? fld.PlayerSettings.Lobby : fld.Options.Lobby) {
  for (const OnlineEntry& entry : g_Entries)
    if (!entry.NeedsLobby || !m_strLobby.empty()) m_Shown.push_back(&entry);
  m_strAddresses = Joined(LocalAddresses(), ", ");
  ReadRecent();
  // The newest address is filled in at the start, so Enter on the join entry can use it at once.
  // The room code field starts empty.
  if (!m_Recent.empty()) {
    m_nRecent = 0;
    m_strAddress = m_Recent.front();
  }
}

void OnlineScreen::ReadRecent() {
  m_Recent.clear();
  m_RecentRooms.clear();
  // One file holds both kinds of line. RecentRoomCode picks out the room codes and the rest count
  // as addresses; each list keeps the order of the file.
  for (const std::string& strLine : ReadRecentHosts(m_Fld.Options.RecentHostsFile)) {
    std::string strCode;
    if (RecentRoomCode(strLine, strCode)) m_RecentRooms.push_back(strCode);
    else m_Recent.push_back(strLine);
  }
}

void OnlineScreen::Remember(const std::string& strEntry) {
  std::string strError;
  // A failure to write is reported on stderr and goes no further: the join that called this
  // carries on.
  if (!RememberHost(m_Fld.Options.RecentHostsFile, strEntry, strError))
    std::fprintf(stderr, "tagfight: the last addresses are not kept: %s\n", strError.c_str());
  ReadRecent();
}

// Needs m_nEntry to be inside m_Shown. The entries that need no lobby keep the list from being
// empty, and Input moves the index only modulo its size.
const OnlineEntry& OnlineScreen::Entry() const { return *m_Shown[static_cast<std::size_t>(m_nEntry)]; }

void OnlineScreen::Input(MenuInput input) {
  switch (input) {
    case MenuInput::Up: m_nEntry = (m_nEntry + Entries() - 1) % Entries(); break;
    case MenuInput::Down: m_nEntry = (m_nEntry + 1) % Entries(); break;
    case MenuInput::Left:
    case MenuInput::Right:
      if (Entry().Side) (this->*Entry().Side)(input == MenuInput::Right ? 1 : -1);
      break;
    case MenuInput::Choose:
      // Cleared before the handler runs, so a note seen afterwards comes from this choice and not
      // from an earlier one.
      m_strNote.clear();
      if (Entry().Choose) (this->*Entry().Choose)();
      break;
    case MenuInput::Back: Close(); break;
    case MenuInput::None: break;
  }
}

std::string OnlineScreen::Cursor(const std::string* pField) const {
  // The Field functions are not const, hence the cast; they only hand out a member's address and
  // change nothing. Comparing that address with pField puts the cursor just on the field that
  // typing would change.
  if (Entry().Field == nullptr || (const_cast<OnlineScreen*>(this)->*Entry().Field)() != pField) return "";
  // Half a second on, half a second off: ticks 0 to 499 give the underscore, 500 to 999 a space.
  // The idle WakeMs of 500 redraws in step with it.
  return (m_Fld.Sys.TickCount() / 500) % 2 == 0 ? "_" : " ";
}

void OnlineScreen::Draw() {
  const PanelColours c = PanelColoursOf(m_Fld);
  DrawPanel(m_Fld, "ONLINE");
  const bool bClose = !m_strLobby.empty();
  // A lobby brings three more entries, so the list is packed closer. The detail area starts at the
  // same height either way: 100 + 7 * 26 + 8 and 92 + 10 * 19 + 8 are both 290.
  const int nStep = bClose ? CloseEntryStep : EntryStep, nTop = bClose ? CloseListTop : ListTop;
  for (int i = 0; i < Entries(); ++i) {
    const int nY = nTop + i * nStep;
    const char* szLabel = m_Shown[static_cast<std::size_t>(i)]->Label;
    if (i == m_nEntry)
      PanelBox(m_Fld, LabelX - 12, nY - (bClose ? 3 : 5), std::max(300, SmallTextWidth(szLabel, 2) + 24), bClose ? 20 : 24, c.Mark);
    PanelText(m_Fld, LabelX, nY, szLabel, i == m_nEntry ? c.Gold : c.Light, 2);
  }
  // What the marked entry holds, under the list.
  const int nDetailTop = nTop + Entries() * nStep + 8;
  PanelBox(m_Fld, LabelX - 12, nDetailTop - 6, PanelRight - PanelLeft - 40, 2, c.Grey);
  (this->*Entry().Detail)(nDetailTop + 4);
  // What the last session said.
  int nY = nDetailTop + (bClose ? 66 : 72);
  if (!m_strNote.empty()) {
    PanelText(m_Fld, TextX, nY, m_strNote, c.Gold, 1);
    nY += 14;
  }
  if (!m_Messages.empty()) {
    PanelText(m_Fld, TextX, nY, "LAST SESSION:", c.Grey, 1);
    // Keeps the newest ShownMessages lines: of six messages the loop starts at index 2. The size
    // is compared first because the unsigned subtraction would wrap round for a shorter list.
    const std::size_t nFirst = m_Messages.size() > ShownMessages ? m_Messages.size() - ShownMessages : 0;
    for (std::size_t i = nFirst; i < m_Messages.size(); ++i) {
      nY += 12;
      PanelText(m_Fld, TextX + 12, nY, m_Messages[i], i + 1 == m_Messages.size() ? c.Light : c.Grey, 1);
    }
  }
  PanelTextCentred(m_Fld, PanelBottom - 22, "UP / DOWN: CHOOSE   LEFT / RIGHT: CHANGE   ENTER: START   ESC: BACK", c.Gold, 1);
}

void OnlineScreen::HostDetail(int nY) {
  const PanelColours c = PanelColoursOf(m_Fld);
  Line(nY, "UDP PORT: " + m_strPort + Cursor(&m_strPort), c.Light, 2);
  Line(nY + 22, std::string("MATCHES: ") + (m_bTeam ? "TEAM" : "SINGLE") + "   (LEFT / RIGHT)", c.Light);
  Line(nY + 36, "THIS MACHINE: " + (m_strAddresses.empty() ? std::string("NO NETWORK ADDRESS") : m_strAddresses), c.Grey);
  Line(nY + 50, "THE OTHER PLAYER JOINS AT ONE OF THESE ADDRESSES AND THIS PORT", c.Grey);
}

void OnlineScreen::RoomHostDetail(int nY) {
  const PanelColours c = PanelColoursOf(m_Fld);
  Line(nY, "LOBBY: " + m_strLobby, c.Light, 2);
  Line(nY + 22, std::string("MATCHES: ") + (m_bTeam ? "TEAM" : "SINGLE") + "   (LEFT / RIGHT)", c.Light);
  // This entry has no Field, so the port can only be read here. It is changed on HOST A SESSION,
  // and HostOn uses the same string for both.
  Line(nY + 36, "UDP PORT " + m_strPort + " (HOST A SESSION'S); THE LOBBY GIVES A ROOM CODE", c.Grey);
  Line(nY + 50, "THE OTHER PLAYER JOINS BY THAT CODE, ALSO FROM BEHIND A ROUTER", c.Grey);
}

void OnlineScreen::RoomJoinDetail(int nY) {
  const PanelColours c = PanelColoursOf(m_Fld);
  Line(nY, "ROOM CODE: " + m_strCode + Cursor(&m_strCode), c.Light, 2);
  Line(nY + 22, "THE SIX LETTERS THE HOST'S SCREEN SHOWS   LOBBY: " + Upper(m_strLobby), c.Grey);
  RecentLine(nY + 36, "CODES", m_RecentRooms.size(), m_nRecentRoom, "THE CODES JOINED ARE KEPT WITH THE LAST TEN ADDRESSES");
}

void OnlineScreen::RecentLine(int nY, const char* szWhat, std::size_t nCount, int nAt, const char* szNone) {
  const PanelColours c = PanelColoursOf(m_Fld);
  if (nCount == 0) {
    Line(nY, szNone, c.Grey);
    return;
  }
  // With three entries kept, nAt 1 reads "(2 OF 3)" and nAt -1 reads "(TYPED, 3)".
  Line(nY,
       std::string("LEFT / RIGHT: THE LAST ") + szWhat + " (" +
           (nAt >= 0 ? std::to_string(nAt + 1) + " OF " : std::string("TYPED, ")) + std::to_string(nCount) + ")",
       c.Light);
}

void OnlineScreen::RoomSpectateDetail(int nY) {
  WatchDetail(nY, "ROOM CODE: ", &m_strCode, "THE ROOM OF THIS CODE, THROUGH THE LOBBY", "JOIN BY ROOM CODE");
}

void OnlineScreen::WatchDetail(int nY, const char* szField, const std::string* pField, const char* szWhose,
                               const char* szSame) {
  const PanelColours c = PanelColoursOf(m_Fld);
  // The same pointer gives the text and tells Cursor which field this is, so a copy of the string
  // would lose the cursor.
  Line(nY, szField + *pField + Cursor(pField), c.Light, 2);
  Line(nY + 22, std::string("WATCH THE MATCHES OF ") + szWhose, c.Grey);
  Line(nY + 36, std::string("THE SAME AS FOR ") + szSame + ", ESC THERE STOPS WATCHING", c.Grey);
}

void OnlineScreen::RoomCodeSide(int nStep) {
  // Leaves a typed code as it is when none are kept. It also guards the index below: StepThrough
  // would leave m_nRecentRoom at -1 for an empty list.
  if (m_RecentRooms.empty()) return;
  StepThrough(m_nRecentRoom, nStep, m_RecentRooms.size());
  m_strCode = m_RecentRooms[static_cast<std::size_t>(m_nRecentRoom)];
}

void OnlineScreen::StartWithCode(bool bSpectate) {
  RoomCode code{};
  if (!ParseRoomCode(m_strCode, code)) {
    m_strNote = "TYPE THE SIX LETTERS OF THE ROOM CODE";
    return;
  }
  // The code goes on in the form RoomCodeText gives the parsed value, not as it stood in the
  // field.
  const std::string strCode = RoomCodeText(code);
  // Written through RecentRoomLine so that ReadRecent can tell it from an address in the shared
  // file. The code becomes the newest of its list, which is why the index goes to 0 next.
  Remember(RecentRoomLine(strCode));
  m_nRecentRoom = 0;
  // One of Join and Spectate is filled and the other stays at its default: the conditional below
  // yields the member itself, which is then assigned.
  OnlineOptions options;
  (bSpectate ? options.Spectate : options.Join) = strCode;
  options.Lobby = m_strLobby;
  Play(options, bSpectate ? "online_room_spectate" : "online_room_join");
}

// The states are tested in order: no lobby set, a query running, no rooms held, and last the
// marked room. The index into m_Rooms is therefore reached only with a list that is not empty. A
// room's ping is the sum of two round trips, so 30 ms to the lobby and 45 ms from there to the
// host show as about 75; without the host's figure the lobby's stands alone.
void OnlineScreen::BrowseDetail(int nY) {
  const PanelColours c = PanelColoursOf(m_Fld);
  if (m_strLobby.empty()) {
    Line(nY, "NO LOBBY IS SET", c.Light, 2);
    Line(nY + 22, "THE ROOMS OF A LOBBY ARE LISTED WHERE ONE IS SET: LOBBY = HOST:PORT", c.Grey);
    Line(nY + 36, "IN THE ONLINE SECTION OF THE SETTINGS FILE, OR --LOBBY HOST:PORT", c.Grey);
    return;
  }
  if (m_pBrowser) {
    Line(nY, "ASKING THE LOBBY...", c.Light, 2);
    Line(nY + 22, "LOBBY: " + Upper(m_strLobby), c.Grey);
    return;
  }
  if (m_Rooms.empty()) {
    // Three cases share this line: not asked yet, asked with an error, and asked with an empty
    // answer.
    Line(nY, !m_bBrowsed ? "THE LOBBY'S PUBLIC ROOMS" : !m_strBrowseError.empty() ? Upper(m_strBrowseError) : "NO ROOMS ARE LISTED",
         c.Light, 2);
    Line(nY + 22, "LOBBY: " + Upper(m_strLobby) + (m_nLobbyPing >= 0 ? "   PING " + std::to_string(m_nLobbyPing) + " MS" : ""), c.Grey);
    Line(nY + 36, "ENTER: ASK THE LOBBY FOR ITS LIST", c.Grey);
    return;
  }
  const ListedRoom& room = m_Rooms[static_cast<std::size_t>(m_nRoom)];
  Line(nY, "ROOM " + std::to_string(m_nRoom + 1) + " OF " + std::to_string(m_Rooms.size()) + ": " + room.Code, c.Light, 2);
  Line(nY + 22,
       Upper(room.Name) + "   VERSION " + Upper(room.Version) + (room.Version == TAGFIGHT_VERSION ? "" : " (NOT THIS ONE)") +
           "   " + (room.Players > 1 ? "PLAYING" : "WAITING"),
       c.Light);
  // Through the lobby: this machine's round trip to it and the host's.
  if (room.HostPingMs >= 0 && m_nLobbyPing >= 0)
    Line(nY + 36,
         "PING ABOUT " + std::to_string(m_nLobbyPing + room.HostPingMs) + " MS (" + std::to_string(m_nLobbyPing) +
             " TO THE LOBBY, " + std::to_string(room.HostPingMs) + " FROM THERE TO THE HOST)",
         c.Light);
  else
    Line(nY + 36, "PING " + std::to_string(m_nLobbyPing) + " MS TO THE LOBBY " + Upper(m_strLobby), c.Grey);
  Line(nY + 50, "LEFT / RIGHT: ANOTHER ROOM   ENTER: JOIN IT", c.Grey);
}

void OnlineScreen::BrowseSide(int nStep) { StepThrough(m_nRoom, nStep, m_Rooms.size()); }

void OnlineScreen::BrowseChoose() {
  // One query at a time: Enter is ignored until Wake has taken the answer and dropped the browser.
  if (m_pBrowser) return;
  if (m_strLobby.empty()) {
    m_strNote = "SET A LOBBY FIRST";
    return;
  }
  if (!m_Rooms.empty()) {
    // Copied into the code field before the list is cleared, since StartWithCode reads m_strCode.
    // The code therefore also stays in the field of the entries that work by room code.
    m_strCode = m_Rooms[static_cast<std::size_t>(m_nRoom)].Code;
    m_Rooms.clear();  // asked again next time
    StartWithCode(false);
    return;
  }
  // Set before anything can fail, so BrowseDetail shows the error of a failed attempt instead of
  // the text for a lobby not yet asked. The old error and ping go at the same time.
  m_bBrowsed = true;
  m_strBrowseError.clear();
  m_nLobbyPing = -1;
  std::string strHost;
  std::uint16_t nPort = DefaultLobbyPort;
  RoomEndpoint lobby;
  // The order matters: ParseNetAddress fills in strHost and nPort, which ResolveEndpoint then
  // uses. When the parse fails, the second call is not made.
  if (!ParseNetAddress(m_strLobby, DefaultLobbyPort, strHost, nPort) || !ResolveEndpoint(strHost, nPort, lobby)) {
    m_strBrowseError = "the lobby is no known host";
    return;
  }
  // Held in a local until Open succeeds, so a failure leaves both members null and Enter can try
  // again.
  auto pSocket = std::make_unique<RoomSocket>();
  std::string strError;
  if (!pSocket->Open(strError)) {
    m_strBrowseError = "the lobby cannot be asked";
    std::fprintf(stderr, "tagfight: the lobby cannot be asked: %s\n", strError.c_str());
    return;
  }
  m_pLobbySocket = std::move(pSocket);
  // The socket must already be in its member here, as the browser is given a reference to it and
  // works on it until Wake drops both.
  m_pBrowser = std::make_unique<RoomBrowser>(*m_pLobbySocket, lobby, NowMs());
  // Updated once straight away rather than at the next Wake, which may still be on the idle
  // interval of 500.
  m_pBrowser->Update(NowMs());
}

void OnlineScreen::JoinDetail(int nY) {
  const PanelColours c = PanelColoursOf(m_Fld);
  Line(nY, "ADDRESS: " + m_strAddress + Cursor(&m_strAddress), c.Light, 2);
  Line(nY + 22, "HOST OR HOST:PORT (PORT " + std::to_string(DefaultNetPort) + " IF NONE)", c.Grey);
  RecentLine(nY + 36, "ADDRESSES", m_Recent.size(), m_nRecent, "THE LAST TEN ADDRESSES JOINED ARE KEPT HERE");
}

void OnlineScreen::JoinSide(int nStep) {
  // As in RoomCodeSide: a typed address stays, and the index is not used while it may be -1.
  if (m_Recent.empty()) return;
  StepThrough(m_nRecent, nStep, m_Recent.size());
  m_strAddress = m_Recent[static_cast<std::size_t>(m_nRecent)];
}

// Moves on whatever is pending. A lobby query ends when the browser says it is done, a network
// search when its time is up; with either pointer set WakeMs asks for a call every 20 instead of
// every 500. With nothing pending this is just the redraw that blinks the cursor.
void OnlineScreen::Wake() {
  if (m_pBrowser) {
    m_pLobbySocket->Wait(5);
    m_pBrowser->Update(NowMs());
    if (m_pBrowser->Done()) {
      // Everything needed is copied out before the browser is destroyed. The mark goes back to the
      // first room, as the old index may lie beyond the new list.
      m_Rooms = m_pBrowser->Rooms();
      m_nRoom = 0;
      m_nLobbyPing = m_pBrowser->PingMs();
      m_strBrowseError = m_pBrowser->Error();
      // The browser goes before the socket it uses.
      m_pBrowser.reset();
      m_pLobbySocket.reset();
      // Traced for a failed query as well, then with the error in the text.
      m_Fld.Sys.GetTrace().Event("net", {{"what", Trace::Str("rooms")},
                                         {"count", Trace::Num(static_cast<long long>(m_Rooms.size()))},
                                         {"text", Trace::Str(m_strBrowseError)}});
    }
  }
  if (m_pSearch) {
    // The answers come in real time: a short real wait for each.
    m_pSearch->Poll(5);
    // Unsigned 32-bit subtraction gives the right time even when the tick count wraps between the
    // two readings: a start of 0xFFFFFFF0 and a reading of 0x10 make 0x20, that is 32. A signed
    // comparison would go wrong there.
    if (static_cast<std::uint32_t>(m_Fld.Sys.TickCount()) - static_cast<std::uint32_t>(m_nSearchStart) >=
        static_cast<std::uint32_t>(LanSearchMs)) {
      // The games are taken once, when the time is up, so the list does not change under the mark
      // while answers come in. Dropping the search also puts WakeMs back to its slow rate.
      m_Lan = m_pSearch->Games();
      m_nLan = 0;
      m_pSearch.reset();
    }
  }
  Redraw();
}

void OnlineScreen::LanDetail(int nY) {
  const PanelColours c = PanelColoursOf(m_Fld);
  if (m_pSearch) {
    Line(nY, "SEARCHING THIS NETWORK...", c.Light, 2);
    return;
  }
  // Reached before a first search, after one without answers, and after a join, which empties the
  // list.
  if (m_Lan.empty()) {
    Line(nY, m_bSearched ? "NO GAMES FOUND ON THIS NETWORK" : "GAMES WAITING ON THIS NETWORK", c.Light, 2);
    Line(nY + 22, "ENTER: SEARCH THIS NETWORK FOR A SECOND", c.Grey);
    return;
  }
  const std::string strLine = Upper(LanGameLine(m_Lan[static_cast<std::size_t>(m_nLan)]));
  Line(nY, "GAME " + std::to_string(m_nLan + 1) + " OF " + std::to_string(m_Lan.size()), c.Light, 2);
  Line(nY + 22, strLine, c.Light);
  Line(nY + 36, "LEFT / RIGHT: ANOTHER GAME   ENTER: JOIN IT", c.Grey);
}

void OnlineScreen::LanSide(int nStep) { StepThrough(m_nLan, nStep, m_Lan.size()); }

void OnlineScreen::LanChoose() {
  // A second Enter during a search is ignored and does not start it again.
  if (m_pSearch) return;
  if (m_Lan.empty()) {
    // A headless run asks only this machine: nothing is broadcast.
    std::vector<std::uint32_t> targets;
    if (m_Fld.Options.Headless) targets.push_back(INADDR_LOOPBACK);
    auto pSearch = std::make_unique<LanSearch>();
    std::string strError;
    if (!pSearch->Start(ContentPackHash(m_Fld.AppPath), LanPort, strError, targets)) {
      m_strNote = "THIS NETWORK CANNOT BE SEARCHED";
      std::fprintf(stderr, "tagfight: this network cannot be searched: %s\n", strError.c_str());
      return;
    }
    // Stored only after Start has succeeded, so a failed start does not leave the screen showing a
    // search. The start time is taken here for the limit that Wake checks.
    m_pSearch = std::move(pSearch);
    m_nSearchStart = m_Fld.Sys.TickCount();
    m_bSearched = true;
    return;
  }
  const LanGame& game = m_Lan[static_cast<std::size_t>(m_nLan)];
  OnlineOptions options;
  // Must be built before m_Lan is cleared: game refers to an element of that list and is invalid
  // afterwards.
  options.Join = game.Address + ":" + std::to_string(game.Answer.Port);
  m_Lan.clear();  // searched again next time
  // Kept as ADDRESS:PORT, the form a typed address has, so the game can be joined again from JOIN
  // A SESSION without a search.
  Remember(options.Join);
  Play(options, "online_lan");
}

void OnlineScreen::SpectateDetail(int nY) {
  WatchDetail(nY, "ADDRESS: ", &m_strAddress, "THE SESSION AT THIS ADDRESS", "JOIN");
}

void OnlineScreen::DelayDetail(int nY) {
  const PanelColours c = PanelColoursOf(m_Fld);
  Line(nY, m_nDelay == AutoDelay ? std::string("DELAY: AUTO") : "DELAY: " + std::to_string(m_nDelay) + (m_nDelay == 1 ? " TICK" : " TICKS"), c.Light, 2);
  Line(nY + 22, "AUTO: HALF THE ROUND TRIP, MEASURED AS EACH MATCH STARTS", c.Grey);
  Line(nY + 36, "LEFT / RIGHT: AUTO OR 0 TO " + std::to_string(MaxInputDelay) + " TICKS OF YOUR OWN KEYS", c.Grey);
  Line(nY + 50, "THE PING AND THE DELAY SHOW ON THE SELECT SCREEN, F9 SHOWS THEM IN A MATCH", c.Grey);
}

void OnlineScreen::DelaySide(int nStep) {
  // AUTO, 0, 1, ..., MaxInputDelay, round.
  const int nValues = MaxInputDelay + 2;
  const int nAt = m_nDelay == AutoDelay ? 0 : m_nDelay + 1;
  const int nNext = (nAt + nStep + nValues) % nValues;
  m_nDelay = nNext == 0 ? AutoDelay : nNext - 1;
}

void OnlineScreen::BackDetail(int nY) { Line(nY, "BACK TO THE GAME MENU", PanelColoursOf(m_Fld).Grey); }

void OnlineScreen::HostOn(bool bRoom) {
  // The length is tested first so that std::stol cannot throw: it gets one to five digits, the
  // only characters KeyPress lets into the port. An empty field counts as 0 and is refused below,
  // as is 65536 to 99999.
  const long nPort = m_strPort.empty() || m_strPort.size() > 5 ? 0 : std::stol(m_strPort);
  if (nPort < 1 || nPort > 65535) {
    m_strNote = "THE PORT IS A NUMBER FROM 1 TO 65535";
    return;
  }
  OnlineOptions options;
  options.Host = true;
  // The range test above makes this cast lossless.
  options.Port = static_cast<std::uint16_t>(nPort);
  options.Team = m_bTeam;
  options.PortMapping = m_Fld.PlayerSettings.PortMapping;
  // Hosting without a room leaves Lobby at its default even when one is set.
  if (bRoom) options.Lobby = m_strLobby;
  Play(options, bRoom ? "online_room_host" : "online_host");
}

void OnlineScreen::StartWithAddress(bool bSpectate) {
  // Checked before Remember, so an address that cannot be used does not push a good one out of the
  // last ten.
  if (!ValidJoinAddress(m_strAddress)) {
    m_strNote = "TYPE THE HOST'S ADDRESS: HOST OR HOST:PORT";
    return;
  }
  Remember(m_strAddress);
  OnlineOptions options;
  (bSpectate ? options.Spectate : options.Join) = m_strAddress;
  Play(options, bSpectate ? "online_spectate" : "online_join");
}

// The common last step of hosting, joining and spectating. The caller sets what is particular to
// its kind of session, and the delay, content hash, seed and replay folder are added here to the
// copy taken by value. szScreen is the name the trace gets for the session.
void OnlineScreen::Play(OnlineOptions options, const char* szScreen) {
  options.InputDelay = m_nDelay;
  // Hashed again for each session, so a change to the content files since the screen opened is
  // taken in.
  ContentPack pack = HashContentPack(m_Fld.AppPath);
  options.ContentHash = pack.Hash;
  options.ContentFiles = std::move(pack.Files);
  options.SeedBase = SessionSeed();
  options.ReplayDir = m_Fld.Options.ReplayDir;
  m_Fld.Sys.GetTrace().Event("screen", {{"name", Trace::Str(szScreen)}});
  // Returns when the session is over; until then this screen's Input and Wake do not get any
  // further.
  const OnlineSessionEnd end = PlayOnlineSession(m_Fld, options);
  m_Messages = end.Messages;
  // Back here, whatever ended it.
  m_Fld.Sys.GetTrace().Event("screen", {{"name", Trace::Str(Name())}});
  Redraw();
}

}  // namespace

bool ValidJoinAddress(const std::string& strAddress) {
  std::string strHost;
  std::uint16_t nPort = 0;
  // A leading '-' is refused although the character is allowed further in: "-host" fails and
  // "my-host" passes this part. The emptiness test is needed because std::all_of is true for an
  // empty string. ParseNetAddress is called just for its verdict; the host and port it fills in
  // are dropped.
  return !strAddress.empty() && strAddress[0] != '-' && std::all_of(strAddress.begin(), strAddress.end(), [](char c) {
           return AddressCharacter(static_cast<unsigned char>(c));
         }) && ParseNetAddress(strAddress, DefaultNetPort, strHost, nPort);
}

// The screen is a local, so a search or lobby query still running when it closes is destroyed with
// it.
void RunOnlineScreen(frmFld& fld) {
  OnlineScreen screen(fld);
  RunOverlay(fld, screen);
}
