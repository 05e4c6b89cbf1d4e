/*
 * Renders a tracker module through libopenmpt and encodes the sound as a stereo Ogg Vorbis file in
 * the output folder. WriteTrackOgg loads the module and sets up a VorbisStream before it opens the
 * output, so a failure there leaves no temporary file. The headers go out first; then the module
 * renders block by block straight into the encoder's own buffer, and Wrote turns each block into
 * packets and pages. A block of 0 frames ends the stream, and OutputFolder::Finish puts the file
 * in place or removes it.
 */
#include "export_audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

#include "export_text.h"
#include "media/module_file.h"

namespace site {
namespace {

constexpr float kQuality = 0.4f;  // about 128 kbit/s for stereo
constexpr int kBlockFrames = 4096;

// The state of one encoding; everything is cleared on every way out.
class VorbisStream {
  public:
    VorbisStream(int serial) {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
        ready_ = vorbis_encode_init_vbr(&info_, 2, kTrackRate, kQuality) == 0;
        // When setup fails only info_ and comment_ have been initialised, so the destructor goes
        // by ready_ and skips the other three.
        if (!ready_) return;
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&ogg_, serial);
    }
    ~VorbisStream() {
        if (ready_) {
            // Cleared in the reverse of the setup order: the block refers to the dsp state and
            // that to info_, so info_ goes last.
            ogg_stream_clear(&ogg_);
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool ready() const { return ready_; }

    bool WriteHeaders(const std::string& title, std::FILE* out) {
        vorbis_comment_add_tag(&comment_, "ENCODER", "glimmora export");
        if (!title.empty()) vorbis_comment_add_tag(&comment_, "TITLE", title.c_str());
        ogg_packet id, comments, code;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &code);
        ogg_stream_packetin(&ogg_, &id);
        ogg_stream_packetin(&ogg_, &comments);
        ogg_stream_packetin(&ogg_, &code);
        ogg_page page;
        // Flush, unlike pageout, forces out a page that is not full, so the first sound packet
        // starts on a new page, as Vorbis in Ogg requires.
        while (ogg_stream_flush(&ogg_, &page) != 0)
            if (!WritePage(page, out)) return false;
        return true;
    }

    float** Buffer(int frames) { return vorbis_analysis_buffer(&dsp_, frames); }

    // Hands over frames written into Buffer (0 ends the stream) and writes
    // the pages that are complete.
    bool Wrote(int frames, std::FILE* out) {
        vorbis_analysis_wrote(&dsp_, frames);
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            // No packet is asked for here, since the bitrate calls below hand the packets out.
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&ogg_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&ogg_, &page) != 0)
                    if (!WritePage(page, out)) return false;
            }
        }
        return true;
    }

  private:
    static bool WritePage(const ogg_page& page, std::FILE* out) {
        auto header = static_cast<std::size_t>(page.header_len);
        auto body = static_cast<std::size_t>(page.body_len);
        return std::fwrite(page.header, 1, header, out) == header &&
               std::fwrite(page.body, 1, body, out) == body;
    }

    bool ready_ = false;
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state ogg_;
};

// The serial number of a track's stream, from its file name, so that an
// export gives the same files every time.
int SerialOf(const std::string& name) {
    // An FNV-1a hash. The mask drops the top bit so that the serial is not negative: an empty name
    // gives 2166136261 - 2147483648 = 18652613.
    unsigned serial = 2166136261u;
    for (unsigned char c : name) serial = (serial ^ c) * 16777619u;
    return static_cast<int>(serial & 0x7FFFFFFF);
}

}  // namespace

TrackResult WriteTrackOgg(const std::string& moduleName, OutputFolder& out,
                          const std::string& oggName) {
    TrackResult result;
    winmod::LoadResult loaded = winmod::LoadModuleFile(issue_file::Open(moduleName), moduleName);
    if (!loaded.module) {
        result.error =
            "The track " + Utf8(moduleName) + " cannot be rendered: " + loaded.error + ".";
        return result;
    }
    openmpt::module& module = *loaded.module;
    module.set_repeat_count(0);  // one pass, not the player's endless loop

    VorbisStream vorbis(SerialOf(moduleName));
    if (!vorbis.ready()) {
        result.error = "The Vorbis encoder cannot be set up.";
        return result;
    }
    std::FILE* stream = out.Begin(result.error);
    if (!stream) return result;

    bool ok = vorbis.WriteHeaders(module.get_metadata("title"), stream);
    // 1800 s at 48000 frames/s is 86400000 frames: 21093 full blocks and a last one of 3072.
    const auto longest = static_cast<long long>(kLongestTrackSeconds * kTrackRate);
    long long frames = 0;
    while (ok) {
        float** buffer = vorbis.Buffer(kBlockFrames);
        int want = static_cast<int>(std::min<long long>(kBlockFrames, longest - frames));
        int got = want <= 0
                      ? 0
                      : static_cast<int>(module.read(kTrackRate, static_cast<std::size_t>(want),
                                                     buffer[0], buffer[1]));
        frames += got;
        // got is 0 at the module's end and at the length limit alike. It is passed on before the
        // loop is left, because that 0 is what makes the encoder give its last packets.
        ok = vorbis.Wrote(got, stream);
        if (got == 0) break;
    }
    result.seconds = static_cast<double>(frames) / kTrackRate;
    std::string error;
    if (!ok) error = "The sound of " + Utf8(moduleName) + " cannot be written.";
    // Needed after a failed write too: it closes the stream and removes the temporary file, and
    // with ok false it leaves error as set above.
    bool finished = out.Finish(stream, oggName, ok, error);
    result.written = ok && finished;
    if (!result.written) result.error = error;
    return result;
}

}  // namespace site
