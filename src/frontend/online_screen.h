// The online screen (the game menu's Online): host a session or join one by
// address, typed on screen. Its rows: Host (the UDP port, typed with the
// digits while the row is chosen; this machine's addresses shown beside),
// Join (the host's address as HOST or HOST:PORT, typed with the keyboard,
// Backspace deletes) and Back. Choosing Host or Join starts online play as
// the command line's --host PORT or --join ADDRESS do: the game screen
// closes and the game starts again in that mode, with the same content,
// settings file and replay folder (OnlineRestart below), so that both
// machines begin from the same start-up as every online session does.
//
// Structure, for extending it: OnlineScreen (online_screen.cpp) is an
// OverlayScreen with a table of rows (OnlineRow); each row draws itself and
// takes Choose and typed characters; StartOnline() builds the restart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class frmFld;

// What the game starts again with when the screen chose online play.
struct OnlineRestart {
  bool Host = false;
  std::uint16_t Port = 7370;  // Host
  std::string Join;           // HOST[:PORT]
};

// The command line of the restarted game (without the program's own name):
// --data, --config and --replay-dir as this run had them, --headless and
// --quit-after for a headless run, then --host PORT or --join ADDRESS.
std::vector<std::string> OnlineRestartArgs(const frmFld& fld, const OnlineRestart& restart);
// An address the screen accepts: HOST or HOST:PORT as --join takes it.
bool ValidJoinAddress(const std::string& strAddress);

// Runs the screen until Back or a start of online play (the game screen
// then closes and fld.RestartArgs holds the new command line); traces
// {"ev":"screen","name":"online"}.
void RunOnlineScreen(frmFld& fld);
