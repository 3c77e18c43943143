// The online screen: its rows, typing the port and the address, and the
// restart into online play.
#include "frontend/online_screen.h"

#include <algorithm>

#include "draw/small_font.h"
#include "frontend/overlay_screen.h"
#include "net/enet_link.h"
#include "net/packet.h"
#include "platform/keys.h"
#include "shell/game_state.h"

namespace {

constexpr std::size_t MostAddressCharacters = 60;
constexpr int RowTop = 120, RowHeight = 70, LabelX = 80;

// The characters a host name, an IPv4 or bracketed IPv6 address and a port
// are made of.
bool AddressCharacter(Integer KeyAscii) {
  return (KeyAscii >= 'a' && KeyAscii <= 'z') || (KeyAscii >= 'A' && KeyAscii <= 'Z') ||
         (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.' || KeyAscii == ':' || KeyAscii == '-' ||
         KeyAscii == '[' || KeyAscii == ']';
}

class OnlineScreen : public OverlayScreen {
 public:
  explicit OnlineScreen(frmFld& fld) : OverlayScreen(fld) {
    for (const std::string& strAddress : LocalAddresses())
      m_strAddresses += (m_strAddresses.empty() ? "" : ", ") + strAddress;
  }
  const char* Name() const override { return "online"; }

  bool KeyDown(Integer KeyCode) override {
    // Typing: the letters and digits are the address's, not the sides' keys.
    if (KeyCode == vk::Escape || KeyCode == vk::Enter || KeyCode == vk::Up || KeyCode == vk::Down ||
        KeyCode == vk::Tab)
      return false;
    return m_nRow != BackRow;
  }

  void KeyPress(Integer KeyAscii) override {
    m_strNote.clear();
    if (m_nRow == HostRow) {
      if (KeyAscii == 8 && !m_strPort.empty()) m_strPort.pop_back();
      if (KeyAscii >= '0' && KeyAscii <= '9' && m_strPort.size() < 5) m_strPort += static_cast<char>(KeyAscii);
    } else if (m_nRow == JoinRow) {
      if (KeyAscii == 8 && !m_strJoin.empty()) m_strJoin.pop_back();
      if (AddressCharacter(KeyAscii) && m_strJoin.size() < MostAddressCharacters)
        m_strJoin += static_cast<char>(KeyAscii);
    }
  }

  void Input(MenuInput input) override {
    switch (input) {
      case MenuInput::Up: m_nRow = (m_nRow + RowCount - 1) % RowCount; break;
      case MenuInput::Down: m_nRow = (m_nRow + 1) % RowCount; break;
      case MenuInput::Choose: Choose(); break;
      case MenuInput::Back: Close(); break;
      default: break;
    }
  }

  void Draw() override {
    const PanelColours c = PanelColoursOf(m_Fld);
    DrawPanel(m_Fld, "ONLINE");
    const char* const labels[RowCount] = {"HOST A SESSION", "JOIN A SESSION", "BACK"};
    for (int i = 0; i < RowCount; ++i) {
      const int nY = RowTop + i * RowHeight;
      if (i == m_nRow) PanelBox(m_Fld, LabelX - 12, nY - 8, 504, i == BackRow ? 28 : 56, c.Mark);
      PanelText(m_Fld, LabelX, nY, labels[i], i == m_nRow ? c.Gold : c.Light, 2);
    }
    const std::string strCursor = (m_Fld.Sys.TickCount() / 500) % 2 == 0 ? "_" : " ";
    PanelText(m_Fld, LabelX, RowTop + 22, "UDP PORT: " + m_strPort + (m_nRow == HostRow ? strCursor : ""), c.Light, 2);
    PanelText(m_Fld, LabelX, RowTop + 40,
              "THIS MACHINE: " + (m_strAddresses.empty() ? std::string("NO NETWORK ADDRESS") : m_strAddresses), c.Grey, 1);
    PanelText(m_Fld, LabelX, RowTop + RowHeight + 22, "ADDRESS: " + m_strJoin + (m_nRow == JoinRow ? strCursor : ""),
              c.Light, 2);
    PanelText(m_Fld, LabelX, RowTop + RowHeight + 40, "HOST OR HOST:PORT (PORT " + std::to_string(DefaultNetPort) + ")",
              c.Grey, 1);
    if (!m_strNote.empty()) PanelTextCentred(m_Fld, 340, m_strNote, c.Gold, 1);
    PanelTextCentred(m_Fld, 364, "THE GAME STARTS AGAIN FOR ONLINE PLAY - ESC THERE GIVES UP", c.Grey, 1);
    PanelTextCentred(m_Fld, PanelBottom - 22, "TYPE THE PORT OR ADDRESS   ENTER: START   ESC: BACK", c.Gold, 1);
  }

  Long WakeMs() const override { return 500; }
  void Wake() override { Redraw(); }  // the cursor blinks

 private:
  enum { HostRow, JoinRow, BackRow, RowCount };

  void Choose() {
    OnlineRestart restart;
    if (m_nRow == BackRow) {
      Close();
      return;
    }
    if (m_nRow == HostRow) {
      const long nPort = m_strPort.empty() ? 0 : std::stol(m_strPort);
      if (nPort < 1 || nPort > 65535) {
        m_strNote = "THE PORT IS A NUMBER FROM 1 TO 65535";
        return;
      }
      restart.Host = true;
      restart.Port = static_cast<std::uint16_t>(nPort);
    } else {
      if (!ValidJoinAddress(m_strJoin)) {
        m_strNote = "TYPE THE HOST'S ADDRESS: HOST OR HOST:PORT";
        return;
      }
      restart.Join = m_strJoin;
    }
    m_Fld.RestartArgs = OnlineRestartArgs(m_Fld, restart);
    CloseAll();
    m_Fld.CloseGameScreen(0);
  }

  int m_nRow = HostRow;
  std::string m_strPort = std::to_string(DefaultNetPort);
  std::string m_strJoin;
  std::string m_strAddresses;
  std::string m_strNote;
};

}  // namespace

bool ValidJoinAddress(const std::string& strAddress) {
  std::string strHost;
  std::uint16_t nPort = 0;
  return !strAddress.empty() && strAddress[0] != '-' && std::all_of(strAddress.begin(), strAddress.end(), [](char c) {
           return AddressCharacter(static_cast<unsigned char>(c));
         }) && ParseNetAddress(strAddress, DefaultNetPort, strHost, nPort);
}

std::vector<std::string> OnlineRestartArgs(const frmFld& fld, const OnlineRestart& restart) {
  std::vector<std::string> args = {"--data", fld.AppPath};
  if (!fld.Options.SettingsFile.empty()) args.insert(args.end(), {"--config", fld.Options.SettingsFile});
  if (!fld.Options.ReplayDir.empty()) args.insert(args.end(), {"--replay-dir", fld.Options.ReplayDir});
  if (fld.Options.Headless) args.push_back("--headless");
  if (fld.Options.QuitAfterMs >= 0) args.insert(args.end(), {"--quit-after", std::to_string(fld.Options.QuitAfterMs)});
  if (restart.Host) args.insert(args.end(), {"--host", std::to_string(restart.Port)});
  else args.insert(args.end(), {"--join", restart.Join});
  return args;
}

void RunOnlineScreen(frmFld& fld) {
  OnlineScreen screen(fld);
  RunOverlay(fld, screen);
}
