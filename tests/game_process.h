// Real game processes for the online tests: a free loopback port, a headless
// game started with a script and a trace in a scratch folder, a bounded wait
// for its end (a kill after the deadline), and the confirmed ticks of its
// trace.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace gameproc {

namespace fs = std::filesystem;

// A UDP port on 127.0.0.1 that was free a moment ago.
inline int FreeLoopbackPort() {
  int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t nLength = sizeof address;
  getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength);
  close(nSocket);
  return ntohs(address.sin_port);
}

// Starts the program all[0] with the arguments all[1..], its error output in
// err and its standard output dropped.
inline pid_t Spawn(std::vector<std::string> all, const fs::path& err) {
  std::vector<char*> argv;
  for (std::string& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct Game {
  pid_t Pid = -1;
  fs::path Trace, Err;
};

// Starts the headless game with the script strScript (its lines as the
// harness reads them) and these further arguments; prefix, when given, is
// the command that runs it (such as "ip netns exec NAME").
inline Game Start(const fs::path& dir, const std::string& strName, std::vector<std::string> args, const std::string& strScript,
                  std::vector<std::string> prefix = {}) {
  Game game;
  game.Trace = dir / (strName + ".jsonl");
  game.Err = dir / (strName + ".err");
  fs::path script = dir / (strName + ".txt");
  std::ofstream(script) << strScript;
  std::vector<std::string> all = std::move(prefix);
  for (std::string str : {std::string(TAGFIGHT_GAME_DIR) + "/tagfight", std::string("--headless"), std::string("--trace"),
                          game.Trace.string(), std::string("--script"), script.string()})
    all.push_back(std::move(str));
  all.insert(all.end(), args.begin(), args.end());
  // A host here asks no router (also one from the online screen, which
  // follows the settings): the tests talk to loopback only.
  if (std::find(args.begin(), args.end(), "--host") != args.end()) all.push_back("--no-port-mapping");
  if (std::find(args.begin(), args.end(), "--config") == args.end()) {
    const fs::path settings = dir / (strName + ".ini");
    std::ofstream(settings) << "[online]\nport_mapping = no\n";
    all.insert(all.end(), {"--config", settings.string()});
  }
  game.Pid = Spawn(all, game.Err);
  return game;
}

// Waits for the game to end by itself, at most nLimitMs; kills it after.
// Returns its exit status, or -1 when it had to be killed.
inline int Finish(Game& game, int nLimitMs) {
  for (int n = 0; n < nLimitMs / 20; ++n) {
    int nStatus = 0;
    if (waitpid(game.Pid, &nStatus, WNOHANG) == game.Pid) return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(game.Pid, SIGKILL);
  waitpid(game.Pid, nullptr, 0);
  return -1;
}

inline std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The trace's lines holding strWhat (e.g. "\"ev\":\"tick\""), from "ev" on
// (without the time, which differs between the machines).
inline std::vector<std::string> Events(const fs::path& trace, const std::string& strWhat) {
  std::vector<std::string> out;
  std::ifstream in(trace);
  for (std::string strLine; std::getline(in, strLine);)
    if (strLine.find(strWhat) != std::string::npos) out.push_back(strLine.substr(strLine.find(",\"ev\"")));
  return out;
}

inline std::vector<std::string> Ticks(const fs::path& trace) { return Events(trace, "\"ev\":\"tick\""); }

}  // namespace gameproc
