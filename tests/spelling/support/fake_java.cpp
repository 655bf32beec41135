// Stands in for `java` when tests start a "local LanguageTool": it records how
// it was started, then behaves as the word in the given jar file says:
// "serve" (a LanguageTool server on --port), "no-russian" (a server without
// ru-RU), "exit" (quits at once) or "silent" (runs without ever listening).
#include <unistd.h>

#include <fstream>
#include <string>

#include "fake_languagetool_server.h"

using namespace tarvelin::testing;

int main(int argc, char** argv) {
    std::string jar;
    std::string port;
    {
        std::ofstream record("fake_java_started.txt");
        record << ::getpid() << '\n';
        for (int i = 0; i < argc; ++i) {
            record << argv[i] << '\n';
            const std::string arg = argv[i];
            if (arg == "-cp" && i + 1 < argc) jar = argv[i + 1];
            if (arg == "--port" && i + 1 < argc) port = argv[i + 1];
        }
    }
    std::string mode = read_file(jar);
    while (!mode.empty() && (mode.back() == '\n' || mode.back() == ' ')) mode.pop_back();
    if (mode == "exit") return 3;
    if (mode == "silent") {
        while (true) ::pause();
    }
    const std::string reply = read_file(TARVELIN_LT_REPLIES_DIR "/yalafi-ru-RU-lt4.7-ruusskom.json");
    const std::string languages =
        mode == "no-russian" ? R"([{"name":"English","code":"en","longCode":"en-US"}])" : languages_with_russian();
    FakeLanguageToolServer server(languagetool_handler({200, reply}, languages), std::stoi(port));
    server.run();
    return 0;
}
