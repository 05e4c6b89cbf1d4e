/*
 * Runs a program of the project with its script, transcript and state under one work folder, and
 * turns the transcript into events that tests can query. Scenario::run writes the script, builds a
 * ProgramSpec and hands it to RunProgram; ReadTranscript then parses the file, one JSON object per
 * line. Transcript works on those events in file order, either as whole objects or as short text
 * lines.
 */
#include "scenario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "program_run.h"
#include "temp_issue.h"

namespace fs = std::filesystem;

std::string Str(const QJsonObject& o, const char* key) {
    return o.value(key).toString().toStdString();
}
// A missing key or a value that is no number gives 0, so an expected 0 does not prove that the key
// is there.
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
        // Events without a case above, such as start, stay as their bare name.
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
        // A line that is not a whole JSON object, such as one still being written, is skipped here
        // but stays in transcriptText.
        if (doc.isObject()) result.transcript.events.push_back(doc.object());
    }
    return result;
}

RunResult Scenario::run() const {
    if (workDir.empty()) {
        // The copy has a work folder, so the call recurses just once. The folder lives until that
        // call has read the transcript, and is removed on return.
        TempIssue work;
        Scenario inTemp = *this;
        inTemp.workDir = work.path();
        return inTemp.run();
    }
    fs::create_directories(workDir);
    auto file = [&](const char* name) { return workDir + "/" + name; };
    std::string scriptPath = file("script.txt");
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the program starts.
    std::ofstream(scriptPath, std::ios::binary) << script;
    fs::create_directories(file("runtime"));
    // XDG_RUNTIME_DIR has to be accessible to its owner alone; replacing the permissions makes
    // this independent of the umask.
    fs::permissions(file("runtime"), fs::perms::owner_all, fs::perm_options::replace);

    ProgramSpec spec;
    spec.argv = {programPath.empty() ? std::string(GLIMMORA_BIN_DIR) + "/" + program : programPath};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = cwd;
    spec.env = {{"GLIMMORA_DRIVER", "script"},         {"GLIMMORA_EXEC", "record"},
                {"GLIMMORA_SCRIPT", scriptPath},       {"GLIMMORA_TRANSCRIPT", transcriptPath()},
                {"GLIMMORA_PROFILE", file("win.ini")}, {"XDG_RUNTIME_DIR", file("runtime")},
                {"XDG_STATE_HOME", file("state")},     {"QT_QPA_PLATFORM", "offscreen"}};
    for (auto& [k, v] : env) spec.env[k] = v;
    spec.timeoutSeconds = timeoutSeconds;
    spec.captureOutput = captureOutput;
    spec.beforeExec = beforeExec;
    ProgramEnd end = RunProgram(spec);

    RunResult result = ReadTranscript(transcriptPath(), end.exitCode);
    result.out = std::move(end.out);
    result.err = std::move(end.err);
    return result;
}
