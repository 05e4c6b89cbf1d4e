#include "scenario.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "temp_issue.h"

extern char** environ;

namespace fs = std::filesystem;

std::string Str(const QJsonObject& o, const char* key) {
    return o.value(key).toString().toStdString();
}
int Int(const QJsonObject& o, const char* key) {
    return o.value(key).toInt();
}

std::vector<QJsonObject> Transcript::all(const std::string& ev) const {
    std::vector<QJsonObject> out;
    for (auto& e : events)
        if (Str(e, "ev") == ev) out.push_back(e);
    return out;
}

QJsonObject Transcript::first(const std::string& ev) const {
    for (auto& e : events)
        if (Str(e, "ev") == ev) return e;
    return {};
}

std::vector<std::string> Transcript::trail() const {
    std::vector<std::string> out;
    for (auto& e : events) {
        std::string ev = Str(e, "ev");
        std::string line = ev;
        if (ev == "dialog")
            line += " " + Str(e, "template");
        else if (ev == "enddialog")
            line += " " + Str(e, "template") + " " + std::to_string(Int(e, "result"));
        else if (ev == "messagebox")
            line += " " + Str(e, "caption") + ": " + Str(e, "text");
        else if (ev == "answer")
            line += " " + Str(e, "button");
        else if (ev == "exec")
            line += " " + Str(e, "cmdline");
        else if (ev == "ctl3d")
            line += " " + Str(e, "call");
        else if (ev == "beep")
            line += " " + std::to_string(Int(e, "type"));
        else if (ev == "exit")
            line += " " + std::to_string(Int(e, "code"));
        else if (ev == "error")
            line += " " + Str(e, "text");
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Transcript::trail(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& line : trail())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

RunResult ReadTranscript(const std::string& path, int exitCode) {
    RunResult result;
    result.exitCode = exitCode;
    result.transcriptText = ReadFile(path);
    std::istringstream lines(result.transcriptText);
    std::string line;
    while (std::getline(lines, line)) {
        QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        if (doc.isObject()) result.transcript.events.push_back(doc.object());
    }
    return result;
}

RunResult Scenario::run() const {
    if (workDir.empty()) {
        TempIssue work;
        Scenario inTemp = *this;
        inTemp.workDir = work.path();
        return inTemp.run();
    }
    fs::create_directories(workDir);
    auto file = [&](const char* name) { return workDir + "/" + name; };
    std::string scriptPath = file("script.txt");
    std::ofstream(scriptPath, std::ios::binary) << script;
    fs::create_directories(file("runtime"));
    fs::permissions(file("runtime"), fs::perms::owner_all, fs::perm_options::replace);

    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    vars["GLIMMORA_DRIVER"] = "script";
    vars["GLIMMORA_EXEC"] = "record";
    vars["GLIMMORA_SCRIPT"] = scriptPath;
    vars["GLIMMORA_TRANSCRIPT"] = transcriptPath();
    vars["GLIMMORA_PROFILE"] = file("win.ini");
    vars["XDG_RUNTIME_DIR"] = file("runtime");
    vars["XDG_STATE_HOME"] = file("state");
    vars["QT_QPA_PLATFORM"] = "offscreen";
    for (auto& [k, v] : env) vars[k] = v;

    std::vector<std::string> envStrings;
    for (auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string path =
        programPath.empty() ? std::string(GLIMMORA_BIN_DIR) + "/" + program : programPath;
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int exitCode = -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) _exit(126);
        if (captureOutput) {
            int out = ::open(file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = ::open(file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) _exit(126);
        }
        if (beforeExec) beforeExec();
        ::execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    RunResult result = ReadTranscript(transcriptPath(), exitCode);
    if (captureOutput) {
        result.out = ReadFile(file("stdout.txt"));
        result.err = ReadFile(file("stderr.txt"));
    }
    return result;
}
