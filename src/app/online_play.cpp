// Online play: the session object stands between the window and the game
// screen. It takes the local keys (steered to this side), talks to the other
// machine while the screens let window events through, applies the select
// keys in the host's order, starts matches with the host's seed and runs
// them with rollback in place of NewGame's fight loop.
#include "app/online_play.h"

#include <algorithm>
#include <cinttypes>
#include <unistd.h>
#include <deque>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/game_state.h"
#include "app/startup.h"
#include "control/control.h"
#include "draw/small_font.h"
#include "frontend/front_draw.h"
#include "frontend/frontend.h"
#include "frontend/pause_menu.h"
#include "frontend/screen_notice.h"
#include "media/surface_numbers.h"
#include "media/vbdd.h"
#include "net/enet_link.h"
#include "net/fight_rollback.h"
#include "net/lan_games.h"
#include "net/lobby.h"
#include "net/match_link.h"
#include "net/port_mapping.h"
#include "net/rollback_session.h"
#include "net/rooms_client.h"
#include "net/spectator_feed.h"
#include "platform/keys.h"
#include "replay/advance_tick.h"
#include "replay/fight_driver.h"
#include "replay/fight_state.h"
#include "shell/game_screens.h"
#include "shell/screen_loop.h"

namespace {

// Longest wait of a screen loop while online: a packet ends a wait at once
// (the loops wait on the link's socket), so this only bounds the time
// between the link's own upkeep passes.
constexpr int NetPassMs = 100;
// Before the first tick, the greeting goes out this often.
constexpr int GreetPassMs = 30;
// Peers the host's link takes: the guest and the spectators, and room to
// spare, so strangers who connect and say nothing cannot fill it (each
// address holds only some of it, and every stranger goes within seconds).
constexpr int HostPeers = 40;
// A spectator watches this many ticks (about 2 s) behind the players.
constexpr std::size_t WatchBehindTicks = 15;
// The lines of the waiting screen in a dark box over the title menu (or of
// a paused match, higher up, clear of the pause menu), each cut to what the
// screen holds.
constexpr int WaitingScreenTop = 150, PausedMatchTop = 96;
void DrawWaitingNotice(vbdd& gfx, const std::vector<std::string>& lines, int nTop = WaitingScreenTop) {
  constexpr int Scale = 2, LineStep = 2 * SmallFontHeight + 10, MaxChars = 48;
  const auto& palette = gfx.Palette();
  const std::uint8_t nLight = NearestColour(palette, 255, 230, 60), nDark = NearestColour(palette, 0, 0, 0);
  std::uint8_t* pPixels = gfx.MutableBackBuffer();
  const int nHeight = static_cast<int>(lines.size()) * LineStep + 20;
  FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, 40, nTop, vbdd::ScreenWidth - 80, nHeight, nDark);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string strLine = lines[i].substr(0, MaxChars);
    const int nScale = SmallTextWidth(strLine, Scale) <= vbdd::ScreenWidth - 100 ? Scale : 1;
    const int x = (vbdd::ScreenWidth - SmallTextWidth(strLine, nScale)) / 2;
    DrawSmallText(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, x, nTop + 12 + static_cast<int>(i) * LineStep, strLine,
                  nLight, nScale);
  }
}

// Most ticks a spectator keeps waiting to be shown.
constexpr std::size_t MaxWatchBuffer = 4096;

constexpr int KeysPerSide = FightKeyTotal / 2;

// A fight or select key of either set, as the same key of side nSide's set;
// 0 for any other key.
Integer OwnSideKey(int nSide, Integer KeyCode) {
  int nKey = FightKeyNumber(KeyCode);
  if (nKey < 0) return 0;
  return FightKeyCode(nKey % KeysPerSide + (nSide - 1) * KeysPerSide);
}

bool KeyOfSide(int nSide, Integer KeyCode) {
  int nKey = FightKeyNumber(KeyCode);
  return nKey >= 0 && nKey / KeysPerSide == nSide - 1;
}

char PickCode(Integer nPick) {
  std::string strCode = PortraitCode(nPick);
  return strCode.size() == 1 ? strCode[0] : '0';
}

// The waiting screen in the screen loop: a pass every WaitingPassMs (the
// network runs as the background work of every wait) while fnWaiting says
// the session still waits, until the game quits.
constexpr Long WaitingPassMs = 50;
class WaitingScreen final : public Screen {
 public:
  WaitingScreen(frmFld& fld, std::function<bool()> fnWaiting) : m_Fld(fld), m_fnWaiting(std::move(fnWaiting)) {}
  void Tick() override {
    m_Fld.Sys.NoteDue(static_cast<Long>(static_cast<std::uint32_t>(m_Fld.Sys.TickCount()) + WaitingPassMs));
  }
  bool Done() const override { return !m_fnWaiting() || IsTrue(m_Fld.QuitFlag); }

 private:
  frmFld& m_Fld;
  std::function<bool()> m_fnWaiting;
};

}  // namespace

class OnlineSession : public WindowEvents {
 public:
  OnlineSession(frmFld& fld, const OnlineOptions& options) : m_Fld(fld), m_Options(options) {}
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;
  // From the online screen the game screen outlives the session: nothing
  // of it stays hooked in (a closed window ends both at once).
  ~OnlineSession() override {
    if (m_Options.OnScreen) Unhook();
  }

  void Hook() {
    m_Fld.BeforeMainLoop = [this](frmFld&) { Connect(); };
  }

  void End(const std::string& strText);
  void Close() {
    if (m_pLobby && !m_pLobby->Over()) m_pLobby->Leave();
    StopHosting();
    if (m_pRoomHost) m_pRoomHost->Close();
  }
  void Connect();
  bool IsOver() const { return m_Phase == Phase::Over; }
  OnlineSessionEnd Result() const { return m_Result; }

  // ---- the window's events while online ----
  void Form_KeyDown(Integer KeyCode, Integer Shift) override;
  void Form_KeyUp(Integer KeyCode, Integer Shift) override;
  void Form_KeyPress(Integer KeyAscii) override;
  void Form_Pad(const PadEvent& event) override;
  void Form_Click() override { m_Fld.Form_Click(); }
  void Form_Close() override {
    Close();
    m_Fld.Form_Close();
  }

 private:
  enum class Phase { Waiting, Select, Match, Over };

  bool Spectator() const { return !m_Options.Spectate.empty(); }
  int Side() const { return m_Options.Host ? 1 : Spectator() ? 0 : 2; }
  int Peer() const { return m_Options.Host ? m_pLobby->GuestPeer() : m_pLobby->HostPeer(); }
  bool OnSelectScreen() const {
    return m_Fld.ScreenState == screen_state::SelectScreen && !IsTrue(m_Fld.InFight) && m_Phase == Phase::Select;
  }
  void NetEvent(const char* szWhat, std::initializer_list<Trace::Field> fields);

  void ShowWaiting();
  bool StartRooms(long long nNowMs, std::string& strError);
  void UpdateRooms();
  void StartHosting();
  void PollRouter();
  void StopHosting();
  void Pump();
  // A line for the player: on stderr as "tagfight: online: ...", and for
  // the online screen.
  void Say(const std::string& strStderr, const std::string& strScreen);
  void Unhook();
  int DelayNow() const;
  void TakeLobbyEvents();
  bool WaitOver();
  void RunMatch();
  void RunWatch();
  void SaveReplay(const FightRollback& game);
  void KeepLink(MatchLink& keep, RollbackSession& session, long long nNowMs);
  void ShowWaiting(int nSeconds);
  // The paused match's picture: the fight as last shown, what is open over
  // it, and the countdown; again whenever any of them changes.
  void ShowPaused();
  // Over the running match's picture, after the fight is drawn (the clean
  // picture is kept first, for ShowPaused).
  void DrawOverMatch();
  void BeginWatch();
  void LeaveToTitle();
  void ClearPicks();
  // What is drawn over the running match: the pause menu (or its move
  // list) and, with F9, the ping and rollback depth.
  void UpdateViews();
  void DrawViews();

  frmFld& m_Fld;
  OnlineOptions m_Options;
  std::unique_ptr<NetLink> m_pLink;
  std::unique_ptr<Lobby> m_pLobby;
  Phase m_Phase = Phase::Waiting;
  TickKeys m_LocalKeys;  // this side's keys since the last tick
  std::optional<MatchStartMsg> m_PendingStart;
  std::optional<SnapshotMsg> m_PendingSnapshot;  // the state to join (spectator) or start (guest) the match at
  std::uint16_t m_nMatch = 0;
  ReplayStamp m_Stamp{};  // the host's name for the running match's replay
  std::function<void(frmFld&)> m_fnOfflineFight;
  PortMapping m_Mapping;  // the router's forward of the host's port
  LanResponder m_Lan;     // answers the searches of this network while waiting
  std::string m_strAddresses;  // this machine's, for the waiting screen
  // Room codes (--lobby): the host's room, or the guest's way to one.
  std::unique_ptr<RoomHost> m_pRoomHost;
  std::unique_ptr<RoomGuest> m_pRoomGuest;
  RoomCode m_RoomCode{};
  std::string m_strRoomLine;  // the waiting screen's line of the room code or the path
  bool m_bFightHooked = false;  // the game's RunFight is RunMatch
  const RollbackSession* m_pRunning = nullptr;  // the running match's, for F9's view
  bool m_bNetView = false;                      // F9: ping and rollback depth shown
  bool m_bSwallowPress = false;                 // the character of a key the pause menu took
  OnlineSessionEnd m_Result;                    // what the online screen shows afterwards
  int m_nDelay = 0;                             // the running match's input delay
  int m_nRecentDepth = 0;                       // the last rollback's depth
  long long m_nRecentDepthMs = -1000000;        // and when it was
  int m_nShownWait = 0;                         // the countdown shown over a paused match (0: none)
  // The fight's last picture as drawn before the views over it, while it
  // is the latest one (m_nKeptFlips: the pictures shown by then).
  std::vector<std::uint8_t> m_FightPicture;
  bool m_bPictureKept = false;
  long long m_nKeptFlips = 0;
};

void OnlineSession::NetEvent(const char* szWhat, std::initializer_list<Trace::Field> fields) {
  Trace& trace = m_Fld.Sys.GetTrace();
  if (!trace.Enabled()) return;
  std::vector<Trace::Field> all = {{"what", Trace::Str(szWhat)}};
  all.insert(all.end(), fields.begin(), fields.end());
  // Trace::Event takes a list; the few shapes used are spelled out.
  switch (all.size()) {
    case 1: trace.Event("net", {all[0]}); break;
    case 2: trace.Event("net", {all[0], all[1]}); break;
    case 3: trace.Event("net", {all[0], all[1], all[2]}); break;
    case 4: trace.Event("net", {all[0], all[1], all[2], all[3]}); break;
    default: trace.Event("net", {all[0], all[1], all[2], all[3], all[4]}); break;
  }
}

void OnlineSession::Connect() {
  std::string strError;
  LobbySettings settings{m_Options.ContentHash, TAGFIGHT_VERSION, m_Options.Team, MaxSpectators, FightStateBytes,
                         m_Options.ContentFiles};
  long long nNow = m_Fld.Sys.GameTime();
  const std::string& strTo = Spectator() ? m_Options.Spectate : m_Options.Join;
  // With a lobby named, six code letters are a room code, not a host name.
  const bool bByCode = !m_Options.Lobby.empty() && !m_Options.Host && ParseRoomCode(strTo, m_RoomCode);
  if (m_Options.Host) {
    m_pLink = ListenEnet("", m_Options.Port, HostPeers, strError);
    if (m_pLink) m_pLobby = std::make_unique<Lobby>(Lobby::Host(*m_pLink, settings, nNow));
    if (m_pLobby && !m_Options.Lobby.empty() && !StartRooms(nNow, strError)) m_pLobby.reset();
  } else if (bByCode) {
    // The link opens now; it connects once the room's host is reached.
    m_pLink = OpenEnetGuest(strError);
    if (m_pLink && !StartRooms(nNow, strError)) m_pLink.reset();
  } else {
    std::string strHost;
    std::uint16_t nPort = DefaultNetPort;
    ParseNetAddress(Spectator() ? m_Options.Spectate : m_Options.Join, DefaultNetPort, strHost, nPort);
    m_pLink = ConnectEnet(strHost, nPort, strError);
    NetRole role = Spectator() ? NetRole::Spectator : NetRole::Player;
    if (m_pLink) m_pLobby = std::make_unique<Lobby>(Lobby::Guest(*m_pLink, 0, role, settings, nNow));
  }
  if (!m_pLobby && !m_pRoomGuest) {
    m_Phase = Phase::Over;
    if (m_Options.OnScreen) m_Result.Messages.push_back("Online play cannot start: " + strError);
    else m_Fld.Sys.MessageBox("Online", "Online play cannot start: " + strError);
    return;
  }
  if (m_Options.Host)
    for (const std::string& strAddress : LocalAddresses())
      m_strAddresses += (m_strAddresses.empty() ? "" : ", ") + strAddress;
  if (m_pRoomHost) m_strRoomLine = "ROOM CODE: ASKING THE LOBBY...";
  if (m_pRoomGuest) m_strRoomLine = "FINDING THE ROOM...";
  ShowWaiting();
  if (m_Options.Host) {
    std::fprintf(stderr, "tagfight: waiting for a player on UDP port %u (this machine: %s); Esc gives up\n",
                 static_cast<unsigned>(m_Options.Port), m_strAddresses.empty() ? "no network address" : m_strAddresses.c_str());
    NetEvent("listen", {{"port", Trace::Num(m_Options.Port)}, {"addresses", Trace::Str(m_strAddresses)}});
    StartHosting();
  } else if (m_pRoomGuest) {
    std::fprintf(stderr, "tagfight: finding room %s through the lobby %s; Esc gives up\n", RoomCodeText(m_RoomCode).c_str(),
                 m_Options.Lobby.c_str());
    NetEvent(Spectator() ? "spectate" : "join", {{"room", Trace::Str(RoomCodeText(m_RoomCode))}});
  } else {
    std::fprintf(stderr, "tagfight: connecting to %s; Esc gives up\n", strTo.c_str());
    NetEvent(Spectator() ? "spectate" : "join", {{"host", Trace::Str(strTo)}});
  }
  m_Fld.Sys.SetWindowEvents(this);
  m_Fld.Sys.SetBackgroundWork([this] { Pump(); }, NetPassMs, [this](int nWaitMs) { return m_pLink->WaitForPacket(nWaitMs); });
  WaitingScreen waiting(m_Fld, [this] { return m_Phase == Phase::Waiting; });
  RunScreen(m_Fld.Sys, waiting);
  if (m_Phase != Phase::Select) return;
  // As if the two-player entry of the title menu had been chosen (a
  // spectator's select screen follows the keys the host applies).
  m_fnOfflineFight = m_Fld.RunFight;
  m_bFightHooked = true;
  m_Fld.RunFight = [this](frmFld&) { RunMatch(); };
  // Both machines play matches of one round, whatever each one's
  // match rules say.
  m_Fld.OneRoundMatches = true;
  m_Fld.SelectWaitOver = [this](frmFld&) { return WaitOver(); };
  m_Fld.GameMode = m_pLobby->Team() ? 4 : 3;
  SetScreenState(m_Fld, screen_state::SelectScreen);
  FrontPlay(m_Fld, 23, VbFalse);
}

// The waiting screen: the title picture with what it waits for (and, for a
// host, what the router said), the same on the terminal.
void OnlineSession::ShowWaiting() {
  std::vector<std::string> lines;
  if (m_Options.Host) {
    lines = {"WAITING FOR A PLAYER", "UDP PORT " + std::to_string(m_Options.Port),
             "THIS MACHINE: " + (m_strAddresses.empty() ? std::string("NO NETWORK ADDRESS") : m_strAddresses)};
    if (m_Options.PortMapping) lines.push_back(PortMappingText(m_Mapping.Status()));
    lines.push_back("ESC GIVES UP");
  } else {
    lines = {Spectator() ? "JOINING AS A SPECTATOR" : "CONNECTING TO", Spectator() ? m_Options.Spectate : m_Options.Join,
             "ESC GIVES UP"};
    if (m_pRoomGuest) lines[1] = "ROOM " + RoomCodeText(m_RoomCode);
  }
  // The room code (host) or the way to the room (guest), under the first lines.
  if (!m_strRoomLine.empty()) lines.insert(lines.begin() + (m_Options.Host ? 1 : 2), m_strRoomLine);
  m_Fld.Gfx->ClearBack();
  FrontBlt(m_Fld, 0, 0, 640, 480, surf::Title, 0, 0);
  DrawWaitingNotice(*m_Fld.Gfx, lines);
  FrontFlip(m_Fld);
}

// A host asks its router for the port (in the background: the helper's
// answer is read by PollRouter) and answers the searches of this network.
void OnlineSession::StartHosting() {
  if (m_Options.PortMapping) {
    m_Mapping.Start("/proc/self/exe", m_Options.Port);
    ShowWaiting();
    PollRouter();
  }
  LanHostInfo info;
  info.Port = m_Options.Port;
  info.ContentHash = m_Options.ContentHash;
  info.Team = m_Options.Team;
  info.Version = TAGFIGHT_VERSION;
  char szName[256] = {};
  if (gethostname(szName, sizeof szName - 1) == 0) info.Name = szName;
  std::string strError;
  if (!m_Lan.Open(info, LanPort, strError))
    std::fprintf(stderr, "tagfight: games on this network cannot find this one (%s)\n", strError.c_str());
}

void OnlineSession::PollRouter() {
  if (!m_Mapping.Poll()) return;
  const PortMappingStatus& status = m_Mapping.Status();
  if (status.What == PortMappingStatus::State::Mapped) {
    std::fprintf(stderr, "tagfight: the router forwards %s:%u to this machine (%s)\n", status.Address.c_str(),
                 static_cast<unsigned>(status.Port), PortMappingViaName(status.Via).c_str());
    NetEvent("path", {{"path", Trace::Str("mapped")}, {"via", Trace::Str(status.Via)},
                      {"address", Trace::Str(status.Address)}, {"port", Trace::Num(status.Port)}});
  } else {
    std::fprintf(stderr, "tagfight: no port mapping (%s): players outside this network need UDP port %u "
                 "forwarded to this machine\n", status.Reason.c_str(), static_cast<unsigned>(m_Options.Port));
    NetEvent("mapping", {{"result", Trace::Str("none")}, {"text", Trace::Str(status.Reason)}});
  }
  if (m_Phase == Phase::Waiting) ShowWaiting();
}

// The mapping is taken away and the searches go unanswered.
void OnlineSession::StopHosting() {
  m_Mapping.Stop();
  m_Lan.Close();
}

// The lobby's address, this machine's own, and the room host or guest.
bool OnlineSession::StartRooms(long long nNowMs, std::string& strError) {
  std::string strLobbyHost;
  std::uint16_t nLobbyPort = DefaultLobbyPort;
  RoomSettings rooms;
  DatagramPort* pPort = LinkDatagrams(*m_pLink);
  if (pPort == nullptr) {
    strError = "the link has no socket for the lobby";
    return false;
  }
  if (!ParseNetAddress(m_Options.Lobby, DefaultLobbyPort, strLobbyHost, nLobbyPort) ||
      !ResolveEndpoint(strLobbyHost, nLobbyPort, rooms.Lobby)) {
    strError = "the lobby \"" + m_Options.Lobby + "\" is no known host";
    return false;
  }
  rooms.LobbyName = m_Options.Lobby;
  rooms.Version = TAGFIGHT_VERSION;
  rooms.ContentHash = m_Options.ContentHash;
  rooms.Role = Spectator() ? RoomRole::Spectator : RoomRole::Player;
  rooms.Name = m_Options.RoomName;
  rooms.Listed = !m_Options.RoomName.empty();
  for (const std::string& strAddress : LocalAddresses()) {
    RoomEndpoint local;
    if (rooms.Locals.size() < MaxLocalEndpoints && ResolveEndpoint(strAddress, pPort->LocalPort(), local))
      rooms.Locals.push_back(local);
  }
  if (m_Options.Host) m_pRoomHost = std::make_unique<RoomHost>(*pPort, rooms, nNowMs);
  else m_pRoomGuest = std::make_unique<RoomGuest>(*pPort, rooms, m_RoomCode, nNowMs);
  return true;
}

// The room's news: the code to tell, the path a guest took; a guest that
// reached its host connects the session there.
void OnlineSession::UpdateRooms() {
  long long nNow = m_Fld.Sys.GameTime();
  RoomEvent event;
  auto SetLine = [&](const std::string& strLine) {
    if (m_strRoomLine == strLine) return;
    m_strRoomLine = strLine;
    if (m_Phase == Phase::Waiting) ShowWaiting();
  };
  if (m_pRoomHost) {
    m_pRoomHost->Update(nNow);
    while (m_pRoomHost && m_pRoomHost->Next(event)) {
      switch (event.What) {
        case RoomEvent::Kind::Registered:
          Say("room code " + event.Code + " (lobby " + m_Options.Lobby + "); your friend joins with --join " + event.Code +
                  " --lobby " + m_Options.Lobby,
              "Room code: " + event.Code);
          NetEvent("room", {{"code", Trace::Str(event.Code)}});
          SetLine("ROOM CODE: " + event.Code);
          break;
        case RoomEvent::Kind::LobbySilent:
          Say(event.Text, "The room: " + event.Text + ".");
          NetEvent("lobby", {{"text", Trace::Str(event.Text)}});
          if (event.Code.empty()) SetLine("ROOM CODE: THE LOBBY DOES NOT ANSWER");
          break;
        case RoomEvent::Kind::Met:
          NetEvent("meet", {{"from", Trace::Str(event.Text)}});
          break;
        case RoomEvent::Kind::Path:
          NetEvent("path", {{"path", Trace::Str(NetPathName(event.Path))}});
          SetLine("ROOM CODE: " + event.Code + " (" + NetPathName(event.Path) + ")");
          break;
        case RoomEvent::Kind::Failed:
          break;
      }
    }
  }
  if (m_pRoomGuest && !m_pLobby) {
    m_pRoomGuest->Update(nNow);
    while (m_pRoomGuest && !m_pLobby && m_pRoomGuest->Next(event)) {
      if (event.What == RoomEvent::Kind::Failed) {
        std::fprintf(stderr, "tagfight: online: room %s: %s\n", event.Code.c_str(), event.Text.c_str());
        End("The room " + event.Code + " cannot be joined: " + event.Text + ".");
        return;
      }
      if (event.What != RoomEvent::Kind::Path) continue;
      Say("room " + event.Code + ": " + (event.Path == NetPath::Relayed ? "relayed" : event.Path == NetPath::Punched ? "punched through" : "direct") +
              " to " + FormatEndpoint(event.Target),
          std::string("Path to the room's host: ") + NetPathName(event.Path) + ".");
      NetEvent("path", {{"path", Trace::Str(NetPathName(event.Path))}});
      SetLine(std::string("PATH: ") + NetPathName(event.Path));
      if (!ConnectEnetGuest(*m_pLink, event.Target)) {
        End("The room's host cannot be called.");
        return;
      }
      LobbySettings settings{m_Options.ContentHash, TAGFIGHT_VERSION, m_Options.Team, MaxSpectators, FightStateBytes,
                             m_Options.ContentFiles};
      m_pLobby = std::make_unique<Lobby>(Lobby::Guest(*m_pLink, 0, Spectator() ? NetRole::Spectator : NetRole::Player,
                                                      settings, nNow));
    }
  }
}

void OnlineSession::Pump() {
  if (m_Options.Host && m_Phase != Phase::Over) {
    PollRouter();
    // Only a host without a player is a game to find.
    if (m_pLobby && !m_pLobby->HasGuest()) m_Lan.Answer(m_Fld.Sys.TickCount());
  }
  if (m_Phase == Phase::Match || m_Phase == Phase::Over) return;  // the match loop reads the link itself
  if (!m_pLobby) {
    // A guest finding its room: the link has no peer yet, and reading it
    // only takes in the room-code datagrams.
    LinkEvent event;
    for (int n = 0; n < 64 && m_pRoomGuest && m_pLink->Receive(event, 0); ++n) {}
    UpdateRooms();
    return;
  }
  LinkEvent event;
  for (int n = 0; n < 64 && m_pLink->Receive(event, 0); ++n) m_pLobby->Take(event, m_Fld.Sys.GameTime());
  UpdateRooms();
  m_pLobby->Update(m_Fld.Sys.GameTime());
  if (m_Options.Host) m_pLobby->SetSelectOpen(OnSelectScreen());
  else if (!Spectator() && OnSelectScreen()) m_pLobby->SelectReady(m_nMatch);
  // The other player's ping and the delay the next match plays with, over
  // the select screen.
  if (!Spectator() && m_Phase == Phase::Select) {
    const int nRoundTrip = m_pLink->RoundTripMs(Peer());
    m_Fld.Notice.Corner = nRoundTrip < 0 ? std::string()
                                         : (m_Options.Host ? "GUEST PING " : "HOST PING ") + std::to_string(nRoundTrip) +
                                               " MS\nDELAY " + std::to_string(DelayNow()) +
                                               (m_Options.InputDelay == AutoDelay ? " (AUTO)" : "");
  }
  TakeLobbyEvents();
  if (Spectator() && m_PendingStart && OnSelectScreen()) BeginWatch();
}

void OnlineSession::BeginWatch() {
  // The host's match, as if chosen here: the picks, the seed, the match start.
  MatchStartMsg start = *m_PendingStart;
  m_PendingStart.reset();
  m_nMatch = start.Match;
  auto Pick = [](char c) { return static_cast<Integer>(c == '0' ? surf::NoSelect : 218 + (c - 'a')); };
  m_Fld.GameMode = start.Codes[1] == '0' ? 3 : 4;
  m_Fld.Pick11 = Pick(start.Codes[0]);
  m_Fld.Pick12 = Pick(start.Codes[1]);
  m_Fld.Pick21 = Pick(start.Codes[2]);
  m_Fld.Pick22 = Pick(start.Codes[3]);
  m_Fld.Picked11 = m_Fld.Picked12 = m_Fld.Picked21 = m_Fld.Picked22 = VbTrue;
  m_Fld.Rng.Seed(start.Seed);
  NetEvent("match", {{"match", Trace::Num(start.Match)}, {"codes", Trace::Str(std::string(start.Codes.begin(), start.Codes.end()))}});
  SetScreenState(m_Fld, screen_state::StartMatch);
  m_Fld.SelectDone = VbTrue;
  m_Fld.WaitDone = VbTrue;
}

void OnlineSession::RunWatch() {
  m_Phase = Phase::Match;
  Platform& sys = m_Fld.Sys;
  std::deque<TickInput> shown;
  std::uint32_t nNext = 0;
  long long nHeardMs = sys.GameTime(), nDueMs = 0;
  bool bStarted = false;
  // A spectator who came in while the match ran joins it at the host's
  // state of a recent confirmed tick.
  auto Join = [&](const SnapshotMsg& snapshot) {
    if (snapshot.Match != m_nMatch || bStarted || nNext != 0 || !shown.empty()) return;
    if (!LoadWatchSnapshot(m_Fld, snapshot)) {
      End("The host's match cannot be loaded here.");
      return;
    }
    nNext = snapshot.Tick;
    NetEvent("joined", {{"tick", Trace::Num(snapshot.Tick)}});
  };
  if (m_PendingSnapshot) Join(*m_PendingSnapshot);
  m_PendingSnapshot.reset();
  while (m_Phase == Phase::Match) {
    long long nNow = sys.GameTime();
    LinkEvent event;
    for (int n = 0; n < 64 && m_pLink->Receive(event, 0); ++n) m_pLobby->Take(event, nNow);
    LobbyEvent news;
    while (m_Phase == Phase::Match && m_pLobby->Next(news)) {
      if (news.What == LobbyEvent::Kind::Ended) {
        End(news.Text);
      } else if (news.What == LobbyEvent::Kind::MatchStart) {
        m_PendingStart = news.Match;  // the next match, after this one
      } else if (news.What == LobbyEvent::Kind::Snapshot) {
        Join(news.Snapshot);
      } else if (news.What == LobbyEvent::Kind::Relay && news.Relay.Match == m_nMatch) {
        nHeardMs = nNow;
        if (news.Relay.FirstTick > nNext) {
          End("The host's match cannot be followed from what it sends.");
          break;
        }
        for (int i = 0; i < news.Relay.Count; ++i, ++nNext) {
          if (news.Relay.FirstTick + static_cast<std::uint32_t>(i) != nNext || shown.size() >= MaxWatchBuffer) break;
          const auto& inputs = news.Relay.Inputs[static_cast<std::size_t>(i)];
          shown.push_back(MergeTickInputs(nNext, m_Fld.FightInterval, inputs[0], inputs[1]));
        }
      }
    }
    if (m_Phase != Phase::Match) break;
    // The players' match may pause for a lost link as long as MatchLostMs
    // (a host that is gone ends the connection itself, sooner).
    if (shown.empty() && nNow - nHeardMs > MatchLostMs + PeerTimeoutMs) {
      End("No word from the host for " + std::to_string((MatchLostMs + PeerTimeoutMs) / 1000) + " seconds.");
      break;
    }
    if (!bStarted && shown.size() >= WatchBehindTicks) {
      bStarted = true;
      nDueMs = nNow;
    }
    if (bStarted && nNow >= nDueMs && !shown.empty()) {
      bool bOn = AdvanceFightTick(m_Fld, shown.front());
      shown.pop_front();
      nDueMs = std::max(nDueMs + m_Fld.FightInterval, nNow - m_Fld.FightInterval);
      if (!bOn) {
        m_Phase = Phase::Select;
        return;
      }
    }
    long long nWait = std::clamp<long long>((bStarted ? nDueMs : nNow + NetPassMs) - nNow, 0, NetPassMs);
    sys.NoteDue(static_cast<Long>(static_cast<std::uint32_t>(sys.TickCount()) + static_cast<std::uint32_t>(nWait)));
    sys.Idle();
  }
  m_Fld.TickSkip = 1;
  m_Fld.GameMode = game_mode::TitleMenu;
}

void OnlineSession::TakeLobbyEvents() {
  LobbyEvent event;
  while (m_pLobby && m_pLobby->Next(event)) {
    switch (event.What) {
      case LobbyEvent::Kind::Joined:
        if (m_Phase == Phase::Waiting) m_Phase = Phase::Select;
        Say(m_Options.Host ? "a player joined" : "joined the host",
            m_Options.Host ? "A player joined." : Spectator() ? "Watching the host's session." : "Joined the host.");
        NetEvent("connect", {{"side", Trace::Num(Side())}, {"team", Trace::Bool(event.Team)}});
        break;
      case LobbyEvent::Kind::GuestLeft:
        // Nothing was played: the host waits for the next player on a fresh select screen.
        Say("the player left before a match; waiting for the next one",
            "The player left before a match; waiting for the next one.");
        NetEvent("left", {});
        ClearPicks();
        break;
      case LobbyEvent::Kind::Refused:
        Say(event.Text, "Turned away: " + event.Text);
        NetEvent("refused", {{"text", Trace::Str(event.Text)}});
        break;
      case LobbyEvent::Kind::SelectKey:
        // Each side steers only its own cursor; the host's order is final.
        if (OnSelectScreen() && event.Key.Op == 0 && KeyOfSide(event.Key.Side, event.Key.Code))
          m_Fld.Form_KeyDown(static_cast<Integer>(event.Key.Code), 0);
        break;
      case LobbyEvent::Kind::MatchStart:
        m_PendingStart = event.Match;
        m_PendingSnapshot.reset();
        break;
      case LobbyEvent::Kind::Snapshot:
        m_PendingSnapshot = event.Snapshot;
        break;
      case LobbyEvent::Kind::Ended:
        End(event.Text);
        return;
      case LobbyEvent::Kind::Lost:
        std::fprintf(stderr, "tagfight: online: the link to the other player is lost; waiting up to %d s for it\n",
                     ReconnectWindowMs / 1000);
        NetEvent("lost", {});
        break;
      case LobbyEvent::Kind::Rejoined:
        std::fprintf(stderr, "tagfight: online: the other player is back\n");
        break;
      case LobbyEvent::Kind::Spectator:
      case LobbyEvent::Kind::Relay:  // a spectator's watch takes these itself
        break;
    }
  }
}

bool OnlineSession::WaitOver() {
  // A spectator's match starts only from the host's match start.
  if (m_Phase != Phase::Select || Spectator()) return false;
  bool bTeam = m_Fld.GameMode == game_mode::TwoPlayersTeam;
  std::array<char, 4> codes{PickCode(m_Fld.Pick11), bTeam ? PickCode(m_Fld.Pick12) : '0', PickCode(m_Fld.Pick21),
                            bTeam ? PickCode(m_Fld.Pick22) : '0'};
  if (m_Options.Host) {
    MatchStartMsg start;
    start.Match = ++m_nMatch;
    // From the host's seed base (--seed, or the clock): a run with --seed repeats.
    start.Seed = m_Options.SeedBase * 6364136223846793005ULL + 1442695040888963407ULL * m_nMatch;
    start.Codes = codes;
    const std::string strStamp = ReplayStampNow();
    if (strStamp.size() == start.Stamp.size()) std::copy(strStamp.begin(), strStamp.end(), start.Stamp.begin());
    m_Stamp = start.Stamp;
    m_pLobby->SetSelectOpen(false);
    m_pLobby->StartMatch(start);
    m_Fld.Rng.Seed(start.Seed);
    NetEvent("match", {{"match", Trace::Num(start.Match)}, {"codes", Trace::Str(std::string(codes.begin(), codes.end()))}});
    return true;
  }
  if (!m_PendingStart) return false;
  MatchStartMsg start = *m_PendingStart;
  m_PendingStart.reset();
  if (start.Codes != codes) {
    End("The two machines disagree on the chosen fighters.");
    return false;
  }
  m_nMatch = start.Match;
  m_Stamp = start.Stamp;
  m_Fld.Rng.Seed(start.Seed);
  NetEvent("match", {{"match", Trace::Num(start.Match)}, {"codes", Trace::Str(std::string(codes.begin(), codes.end()))}});
  return true;
}

void OnlineSession::RunMatch() {
  if (m_Phase != Phase::Select) {
    if (m_fnOfflineFight) m_fnOfflineFight(m_Fld);
    return;
  }
  // Both machines and every spectator start it from the same slots.
  ClearForOnlineStart(m_Fld);
  if (Spectator()) return RunWatch();
  m_Phase = Phase::Match;
  m_Result.Played = true;
  m_LocalKeys = TickKeys();
  m_nShownWait = 0;
  m_bPictureKept = false;
  Platform& sys = m_Fld.Sys;
  FightRollback game(m_Fld);
  m_nDelay = DelayNow();
  RollbackSettings settings{Side(), Peer(), m_nDelay, m_Fld.FightInterval, m_nMatch, true, m_pLobby->Token()};
  RollbackSession session(game, *m_pLink, settings, sys.GameTime());
  session.OnNetEvent = [this](const char* szWhat, long long nValue) {
    const bool bRollback = std::string(szWhat) == "rollback";
    if (bRollback) {
      m_nRecentDepth = static_cast<int>(nValue);
      m_nRecentDepthMs = m_Fld.Sys.GameTime();
    }
    NetEvent(szWhat, {{bRollback ? "depth" : "tick", Trace::Num(nValue)}});
  };
  // The pause menu offers Resume and Move list, and the match runs on.
  m_Fld.PauseMenu.RunsOn = true;
  m_pRunning = &session;
  UpdateViews();
  auto Wait = [&](long long nUntilMs) {
    if (m_pRoomHost) UpdateRooms();  // the room lives on, and spectators can find it
    long long nWait = std::clamp<long long>(nUntilMs - sys.GameTime(), 0, NetPassMs);
    sys.NoteDue(static_cast<Long>(static_cast<std::uint32_t>(sys.TickCount()) + static_cast<std::uint32_t>(nWait)));
    sys.Idle();
  };
  auto Others = [this](LinkEvent& event) { m_pLobby->Take(event, m_Fld.Sys.GameTime()); };
  // The host's start state may have come while this side still loaded the match.
  if (m_PendingSnapshot && m_PendingSnapshot->Match == m_nMatch) {
    NetPacket start;
    start.Type = PacketType::Snapshot;
    start.Snapshot = *m_PendingSnapshot;
    session.Receive(start, sys.GameTime());
  }
  m_PendingSnapshot.reset();
  MatchLink keep;
  // Both sides start the clock once they have heard of each other.
  while (session.GetState() == RollbackSession::State::Running && !session.HeardFromPeer()) {
    long long nNow = sys.GameTime();
    PumpRollbackLink(*m_pLink, session.Peer(), session, nNow, Others);
    KeepLink(keep, session, nNow);
    if (m_pLobby->Over()) break;
    session.Greet(nNow);
    session.Update(nNow, NetInput{});  // only notices a silent peer before the first tick
    if (session.TicksRun() > 0) break;
    Wait(nNow + GreetPassMs);
  }
  session.StartClock(sys.GameTime());
  SpectatorFeed feed(*m_pLobby, game, m_nMatch);
  while (session.GetState() == RollbackSession::State::Running) {
    long long nNow = sys.GameTime();
    PumpRollbackLink(*m_pLink, session.Peer(), session, nNow, Others);
    KeepLink(keep, session, nNow);
    if (m_pLobby->Over()) break;
    if (session.Update(nNow, EncodeSideKeys(Side(), m_LocalKeys))) m_LocalKeys = TickKeys();
    // A pause for want of the other side: said over the fight, counting down.
    if (int nWait = session.WaitingSeconds(nNow); nWait != m_nShownWait) {
      m_nShownWait = nWait;
      ShowWaiting(nWait);
    }
    // Spectators get the confirmed inputs of both sides, in order; one who
    // came in late first gets a recent confirmed state.
    if (m_Options.Host) feed.Update();
    // Both leave on the same confirmed tick, once each knows the other has it.
    if (game.ConfirmedOver()) session.ConfirmOver(game.OverTick());
    if (session.BothOver()) break;
    Wait(session.NextWakeMs());
  }
  m_pRunning = nullptr;
  m_nShownWait = 0;
  ClosePauseMenu(m_Fld);
  m_Fld.PauseMenu.RunsOn = false;
  m_Fld.DrawOverFight = nullptr;
  const RollbackStats& stats = session.Stats();
  NetEvent("summary", {{"rollbacks", Trace::Num(stats.Rollbacks)},
                       {"worst", Trace::Num(stats.WorstRollback)},
                       {"resyncs", Trace::Num(stats.Resyncs)}});
  if (stats.Resyncs > 0)
    std::fprintf(stderr, "tagfight: online: %lld resyncs in this match (the two machines ran it differently)\n", stats.Resyncs);
  if (game.ConfirmedOver()) {
    SaveReplay(game);
    m_Phase = Phase::Select;
    return;
  }
  switch (session.GetState()) {
    case RollbackSession::State::PeerLeft: End(Spectator() ? SpectatedSessionEnded : "The other player left."); break;
    case RollbackSession::State::TimedOut:
      // What both sides confirmed is kept: the replay ends at the last confirmed tick.
      SaveReplay(game);
      End("No word from the other player for 20 seconds; the match is over.");
      break;
    default:
      SaveReplay(game);
      End("The connection to the other player was lost.");
      break;
  }
  // The fight loop ends, and the match start goes on to the title menu.
  m_Fld.TickSkip = 1;
  m_Fld.GameMode = game_mode::TitleMenu;
}

void OnlineSession::KeepLink(MatchLink& keep, RollbackSession& session, long long nNowMs) {
  switch (keep.Update(*m_pLobby, session, nNowMs)) {
    case MatchLink::News::Reconnecting:
      std::fprintf(stderr, "tagfight: online: no word from the other player; connecting again\n");
      NetEvent("reconnect", {{"tick", Trace::Num(session.TicksConfirmed())}});
      break;
    case MatchLink::News::Rejoined:
      NetEvent("rejoined", {{"tick", Trace::Num(session.TicksConfirmed())}});
      break;
    case MatchLink::News::None:
      break;
  }
}

void OnlineSession::ShowWaiting(int nSeconds) {
  if (nSeconds == 0) {
    NetEvent("resumed", {});
  } else {
    const std::string strText = "Waiting for the other player... " + std::to_string(nSeconds);
    NetEvent("waiting", {{"seconds", Trace::Num(nSeconds)}, {"text", Trace::Str(strText)}});
  }
  // Paused, the picture shows it now; resumed, the next tick draws the fight.
  UpdateViews();
}

void OnlineSession::ShowPaused() {
  vbdd* pGfx = m_Fld.Gfx.get();
  if (m_nShownWait == 0 || pGfx == nullptr || !pGfx->PicturesOn()) return;
  // The back buffer holds the fight as last shown, unless views were drawn
  // over it since; it is left as it is.
  constexpr std::size_t Pixels = static_cast<std::size_t>(vbdd::ScreenWidth) * vbdd::ScreenHeight;
  std::uint8_t* pBack = pGfx->MutableBackBuffer();
  const std::vector<std::uint8_t> back(pBack, pBack + Pixels);
  // The kept picture is the latest one while nothing but this has been shown since.
  m_bPictureKept = m_bPictureKept && pGfx->FlipCount() <= m_nKeptFlips && m_FightPicture.size() == Pixels;
  if (m_bPictureKept) std::copy(m_FightPicture.begin(), m_FightPicture.end(), pBack);
  DrawViews();
  const std::vector<std::uint8_t> shown(pBack, pBack + Pixels);
  std::copy(back.begin(), back.end(), pBack);
  if (!IsTrue(pGfx->ShowPicture(shown.data()))) std::fprintf(stderr, "tagfight: cannot show the picture\n");
  if (m_bPictureKept) m_nKeptFlips = pGfx->FlipCount();
}

void OnlineSession::DrawOverMatch() {
  if (vbdd* pGfx = m_Fld.Gfx.get()) {
    const std::uint8_t* pBack = pGfx->BackBuffer();
    m_FightPicture.assign(pBack, pBack + static_cast<std::size_t>(vbdd::ScreenWidth) * vbdd::ScreenHeight);
    m_bPictureKept = true;
    m_nKeptFlips = pGfx->FlipCount() + 1;  // the picture's own flip follows
  }
  DrawViews();
}

// The match's replay, the same inputs on both sides; it plays back offline
// with --replay (and --verify checks its hashes).
void OnlineSession::SaveReplay(const FightRollback& game) {
  if (m_Options.ReplayDir.empty()) return;
  std::string strError;
  if (!SaveReplayIn(m_Options.ReplayDir, game.ConfirmedReplay(), strError, std::string(m_Stamp.begin(), m_Stamp.end())))
    std::fprintf(stderr, "tagfight: the replay is not saved: %s\n", strError.c_str());
}

void OnlineSession::End(const std::string& strText) {
  if (m_Phase == Phase::Over) return;
  bool bInMatch = m_Phase == Phase::Match;
  m_Phase = Phase::Over;
  if (m_pLobby && !m_pLobby->Over()) m_pLobby->Leave();
  StopHosting();
  if (m_pRoomHost) m_pRoomHost->Close();
  m_pRoomHost.reset();
  m_pRoomGuest.reset();
  NetEvent("bye", {{"text", Trace::Str(strText)}});
  if (m_Options.OnScreen) {
    m_Result.Messages.push_back(strText.empty() ? "You left the session." : strText);
  } else if (!strText.empty()) {
    m_Fld.Sys.MessageBox("Online", strText);
  }
  Unhook();
  if (!bInMatch) LeaveToTitle();
}

void OnlineSession::Unhook() {
  m_Fld.Sys.SetBackgroundWork(nullptr, 0);
  m_Fld.Sys.SetWindowEvents(&m_Fld);
  if (m_bFightHooked) m_Fld.RunFight = m_fnOfflineFight;
  m_bFightHooked = false;
  m_Fld.OneRoundMatches = false;
  m_Fld.SelectWaitOver = nullptr;
  m_Fld.Notice.Corner.clear();
}

void OnlineSession::Say(const std::string& strStderr, const std::string& strScreen) {
  std::fprintf(stderr, "tagfight: online: %s\n", strStderr.c_str());
  m_Result.Messages.push_back(strScreen);
}

int OnlineSession::DelayNow() const {
  if (m_Options.InputDelay != AutoDelay) return std::clamp(m_Options.InputDelay, 0, MaxInputDelay);
  const int nRoundTrip = m_pLobby ? m_pLink->RoundTripMs(Peer()) : -1;
  return nRoundTrip < 0 ? 0 : DelayForRoundTrip(nRoundTrip, m_Fld.FightInterval);
}

void OnlineSession::UpdateViews() {
  if (PauseMenuOpen(m_Fld) || m_bNetView || m_nShownWait > 0) m_Fld.DrawOverFight = [this](DrawState&) { DrawOverMatch(); };
  else m_Fld.DrawOverFight = nullptr;
  // A paused match shows the change at once (no tick draws it).
  ShowPaused();
}

void OnlineSession::DrawViews() {
  if (PauseMenuOpen(m_Fld)) DrawRunningPauseMenu(m_Fld);
  if (m_nShownWait > 0 && m_Fld.Gfx)
    DrawWaitingNotice(*m_Fld.Gfx, {"Waiting for the other player... " + std::to_string(m_nShownWait)}, PausedMatchTop);
  if (!m_bNetView || !m_pRunning || !m_Fld.Gfx) return;
  // Top right, over the picture: the round trip and the depth of the
  // rollbacks of the last second.
  constexpr long long RecentMs = 1000;
  const int nDepth = m_Fld.Sys.GameTime() - m_nRecentDepthMs <= RecentMs ? m_nRecentDepth : 0;
  const std::string strLines[2] = {"PING " + std::to_string(m_pRunning->Stats().RoundTripMs) + " MS",
                                   "ROLLBACK " + std::to_string(nDepth) + "  DELAY " + std::to_string(m_nDelay)};
  DrawCornerLines(m_Fld, strLines[0], strLines[1]);
}

void OnlineSession::ClearPicks() { ::ClearPicks(m_Fld); }

void OnlineSession::LeaveToTitle() {
  SetScreenState(m_Fld, screen_state::TitleMenu);
  m_Fld.SelectDone = VbTrue;
  m_Fld.WaitDone = VbTrue;
  m_Fld.GameMode = game_mode::TitleMenu;
}

void OnlineSession::Form_KeyDown(Integer KeyCode, Integer Shift) {
  switch (m_Phase) {
    case Phase::Over: m_Fld.Form_KeyDown(KeyCode, Shift); return;
    case Phase::Waiting: return;
    case Phase::Select:
      if (Spectator()) return;  // a spectator watches
      if (Integer nOwn = OwnSideKey(Side(), KeyCode); nOwn != 0 && OnSelectScreen())
        m_pLobby->SendSelectKey(0, static_cast<std::uint16_t>(nOwn));
      Pump();  // the host's own key is applied at once
      return;
    case Phase::Match:
      if (Spectator()) return;
      if (RunningPauseKeyDown(m_Fld, KeyCode, m_bSwallowPress)) {
        // The menu's keys (and every key while it is open) stay out of the fight.
        UpdateViews();
      } else if (KeyCode == vk::Function(9)) {
        m_bNetView = !m_bNetView;
        UpdateViews();
      } else if (KeyCode == vk::Function(3)) {
        m_Fld.Form_KeyDown(KeyCode, Shift);  // the hitbox view only draws
      } else if (FightKeyNumber(KeyCode) >= 0) {
        m_LocalKeys.Add(SteerToSide(Side(), {TickKey::Kind::Down, KeyCode}));
      }
      return;
  }
}

void OnlineSession::Form_Pad(const PadEvent& event) {
  if (m_Phase == Phase::Over) {
    m_Fld.Form_Pad(event);
    return;
  }
  const bool bDown = event.What == PadEvent::Kind::Down;
  // a and b are Enter and Esc in the pause menu; Back (and b while
  // waiting) leaves as Esc does.
  const bool bMenu = m_Phase == Phase::Match && PauseMenuOpen(m_Fld);
  if (bDown && ((bMenu && (event.Button == PadButton::A || event.Button == PadButton::B)) ||
                (m_Phase != Phase::Match && (event.Button == PadButton::Back ||
                                             (m_Phase == Phase::Waiting && event.Button == PadButton::B))))) {
    m_Fld.Pads.Handle(event, false);
    if (bMenu) {
      Form_KeyDown(event.Button == PadButton::A ? vk::Enter : vk::Escape, 0);
      m_bSwallowPress = false;
    } else {
      Form_KeyPress(vk::Escape);
    }
    return;
  }
  // Otherwise a pad plays as this side's keys (either set counts as this
  // side's); Start opens the pause menu in a match.
  for (const PadKey& key : m_Fld.Pads.Handle(event, false)) {
    if (key.Down) Form_KeyDown(key.KeyCode, 0);
    else Form_KeyUp(key.KeyCode, 0);
  }
}

void OnlineSession::Form_KeyUp(Integer KeyCode, Integer Shift) {
  if (m_Phase == Phase::Over) m_Fld.Form_KeyUp(KeyCode, Shift);
  else if (m_Phase == Phase::Match && FightKeyNumber(KeyCode) >= 0)
    m_LocalKeys.Add(SteerToSide(Side(), {TickKey::Kind::Up, KeyCode}));
}

void OnlineSession::Form_KeyPress(Integer KeyAscii) {
  switch (m_Phase) {
    case Phase::Over: m_Fld.Form_KeyPress(KeyAscii); return;
    case Phase::Waiting:
    case Phase::Select:
      // Esc leaves the session (the other side is told) and goes to the title menu.
      if (KeyAscii == vk::Escape) {
        if (m_Phase == Phase::Waiting) m_Phase = Phase::Select;  // ends the waiting loop
        End("");
      }
      return;
    case Phase::Match:
      // The character of a key the pause menu took is the menu's.
      if (m_bSwallowPress) {
        m_bSwallowPress = false;
        return;
      }
      if (PauseMenuOpen(m_Fld)) return;
      // A spectator's Esc stops watching; only side 2's Esc forfeits, as in
      // the local two-player modes.
      if (KeyAscii == vk::Escape && Spectator()) End("");
      else if (KeyAscii == vk::Escape) m_LocalKeys.Add({TickKey::Kind::Press, KeyAscii});
      return;
  }
}

OnlineSessionPtr StartOnlineSession(frmFld& fld, const OnlineOptions& options) {
  OnlineSessionPtr pSession(new OnlineSession(fld, options));
  pSession->Hook();
  return pSession;
}

void OnlineSessionDeleter::operator()(OnlineSession* pSession) const { delete pSession; }

void EndOnlineSession(OnlineSession& session) { session.Close(); }

int DelayForRoundTrip(int nRoundTripMs, int nTickMs) {
  if (nRoundTripMs <= 0 || nTickMs <= 0) return 0;
  // Half the round trip in ticks, to the nearest tick.
  const long long nTicks = (static_cast<long long>(nRoundTripMs) + nTickMs) / (2LL * nTickMs);
  return static_cast<int>(std::min<long long>(nTicks, MaxInputDelay));
}

OnlineSessionEnd PlayOnlineSession(frmFld& fld, const OnlineOptions& options) {
  OnlineOptions onScreen = options;
  onScreen.OnScreen = true;
  fld.Sys.FollowRealTime();
  OnlineSession session(fld, onScreen);
  // The session's screens take the keys, not the screens it was started from.
  OverlayScreen* pOverlay = fld.Overlay.Open;
  fld.Overlay.Open = nullptr;
  fld.TrainingSelected = false;
  session.Connect();
  while (!session.IsOver() && !IsTrue(fld.QuitFlag)) RunMainLoopPass(fld);
  session.Close();
  fld.Overlay.Open = pOverlay;
  // The title menu's state, the screens over it open again.
  SetScreenState(fld, screen_state::TitleMenu);
  SetTitleMenuValues(fld);
  OnlineSessionEnd result = session.Result();
  // The title menu's music, stopped by a match.
  if (result.Played) FrontPlay(fld, 21, VbTrue);
  return result;
}
