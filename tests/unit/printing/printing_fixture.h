// A printer that records: every CreateDC gets a recording device sharing one
// log, with small round metrics (10 units a character, 20 a line, a page of
// 20 columns and 5 lines), and a profile that names it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/io_error.h"
#include "gdi/device.h"
#include "gdi/recording_device.h"
#include "viewer/printer_text_stream.h"

class PrintingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        recording = std::make_shared<gdi::Recording>();
        recording->metrics = {10, 20, 20, 200, 100};
        gdi::SetDeviceOverride(
            [this](const gdi::PrinterName& name) -> std::unique_ptr<gdi::Device> {
                created.push_back(name);
                if (name.driver.empty()) return nullptr;
                return std::make_unique<gdi::RecordingDevice>(recording);
            });
        // One folder: a parameterised test's name has a '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = std::filesystem::temp_directory_path() /
              ("glim-print-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(dir);
        setenv("GLIMMORA_PROFILE", (dir / "win.ini").c_str(), 1);
        SetDevice("Test Printer,RECORD,NUL:");
        io::TakeResult();
        PrinterStream = PrinterTextStream{};
    }

    void TearDown() override {
        gdi::SetDeviceOverride(nullptr);
        io::TakeResult();
        if (PrinterStream.DC) DeleteDC(PrinterStream.DC);
        PrinterStream = PrinterTextStream{};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void SetDevice(const std::string& value) {
        std::ofstream(dir / "win.ini") << "[windows]\ndevice=" << value << "\n";
    }

    // The drawing and the page and document ends, in order: T(x,y,text) for a
    // TextOut, S(title) STARTDOC, P NEWFRAME, E ENDDOC, D the DeleteDC.
    std::string Drawn() const {
        std::string out;
        for (const auto& call : recording->calls) {
            std::string item;
            if (call.op == "TextOut")
                item = "T(" + std::to_string(call.x) + "," + std::to_string(call.y) + "," +
                       call.text + ")";
            else if (call.op == "STARTDOC")
                item = "S(" + call.text + ")";
            else if (call.op == "NEWFRAME")
                item = "P";
            else if (call.op == "ENDDOC")
                item = "E";
            else if (call.op == "Release")
                item = "D";
            else
                continue;
            if (!out.empty()) out += ' ';
            out += item;
        }
        return out;
    }

    // A stream on a new recording device context, open for output.
    void OpenStream() {
        AssignDefaultPrinter(PrinterStream);
        OpenPrinterForOutput(PrinterStream);
        ASSERT_EQ(io::Pending(), 0);
        recording->calls.clear();
    }

    std::shared_ptr<gdi::Recording> recording;
    std::vector<gdi::PrinterName> created;
    std::filesystem::path dir;
};
