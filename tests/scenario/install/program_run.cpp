/*
 * Runs a program in a child process under a scripted environment and returns its exit code with
 * the transcript it wrote. run() puts the script into workDir, builds the environment and
 * arguments, forks, and polls until the child ends or the deadline passes. ReadTranscript then
 * loads the transcript, whichever way the child ended. workDir must exist beforehand, since only
 * its runtime subfolder is created here.
 */
#include "program_run.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonDocument>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

RunResult ReadTranscript(const std::string& path, int exitCode) {
    RunResult r;
    r.exitCode = exitCode;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    r.transcriptText = ss.str();
    std::istringstream lines(r.transcriptText);
    std::string line;
    // A line that is no JSON object adds no event but stays in transcriptText, so failure messages
    // still show it.
    while (std::getline(lines, line)) {
        QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        if (doc.isObject()) r.transcript.events.push_back(doc.object());
    }
    return r;
}

RunResult ProgramRun::run() const {
    const std::string scriptPath = workDir + "/script.txt";
    const std::string runtime = workDir + "/runtime";
    std::ofstream(scriptPath, std::ios::binary) << script;
    ::mkdir(runtime.c_str(), 0700);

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
    vars["GLIMMORA_PROFILE"] = workDir + "/win.ini";
    vars["XDG_RUNTIME_DIR"] = runtime;
    vars["QT_QPA_PLATFORM"] = "offscreen";
    // Applied last, so a scenario's own env replaces both inherited values and the defaults above.
    for (auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> envStrings;
    for (auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    // These pointers reach into envStrings, which must not grow any more: reallocation would leave
    // them dangling.
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) _exit(126);
        ::execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int exitCode = -1, status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // Death by signal 9 gives 137, but a child killed at the deadline keeps -1.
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
    return ReadTranscript(transcriptPath(), exitCode);
}
