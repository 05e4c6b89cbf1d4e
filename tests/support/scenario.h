// Runs a program of the project as a user would, under the script driver, and
// reads back its transcript.
#pragma once

#include <QJsonObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Transcript {
    std::vector<QJsonObject> events;

    // The events named ev, in order.
    std::vector<QJsonObject> all(const std::string& ev) const;
    // The first event named ev (an empty object when there is none).
    QJsonObject first(const std::string& ev) const;
    // A short line per event, for comparing sequences: "dialog WELCOMEANDLAST",
    // "enddialog MAIN 0", "messagebox <caption>: <text>", "answer IDOK",
    // "exec <cmdline>", "ctl3d <call>", "beep 0", "exit 0", "script-end",
    // "error <text>", other events by name.
    std::vector<std::string> trail() const;
    // The trail lines that start with the prefix.
    std::vector<std::string> trail(const std::string& prefix) const;
};

struct RunResult {
    int exitCode = -1;  // as RunProgram gives it (program_run.h)
    Transcript transcript;
    std::string transcriptText;
    std::string out;  // standard output and error, with captureOutput
    std::string err;
};

struct Scenario {
    std::string program = "glimview";        // a program in the build's bin folder
    std::string programPath;                 // or any program file (an installed copy)
    std::vector<std::string> args;           // argv[1..]
    std::string cwd;                         // the issue folder
    std::string script;                      // the script driver's actions
    std::map<std::string, std::string> env;  // added to or replacing the defaults
    int timeoutSeconds = 60;
    // Where the script, the transcript, the profile and the runtime folder go;
    // a temporary folder removed after the run when empty. Give one that
    // outlives the run when programs started by the program may still write.
    std::string workDir;
    // Standard output and error go into the result instead of the test's own.
    bool captureOutput = false;
    // Runs in the child right before the program starts (resource limits,
    // signal dispositions that the program inherits).
    std::function<void()> beforeExec;

    // Defaults: GLIMMORA_DRIVER=script, GLIMMORA_EXEC=record, a private
    // XDG_RUNTIME_DIR, XDG_STATE_HOME in workDir (where the log of started
    // programs goes), QT_QPA_PLATFORM=offscreen, an empty profile.
    RunResult run() const;
    std::string transcriptPath() const { return workDir + "/transcript.jsonl"; }
};

// The transcript file as it is now, with the exit code of its program.
RunResult ReadTranscript(const std::string& path, int exitCode);

std::string Str(const QJsonObject& o, const char* key);
int Int(const QJsonObject& o, const char* key);
