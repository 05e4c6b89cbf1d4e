/*
 * Reads the catalogue forward once through a single line buffer and reports what it meets to an
 * observer. Run takes the title, then looks for category lines and hands each to Block, which
 * consumes the block and leaves its terminating line in line_ for Run to test. Every read ends in
 * Ok, so the first failure is reported once and ends the walk through false returns.
 */
#include "catalogue_walk.h"

#include <algorithm>

#include "core/fixed_text.h"
#include "core/io_error.h"
#include "core/text_file.h"

CategoryKind KindOf(std::string_view line) {
    for (const KindLine& k : kKindLines)
        if (line == k.text) return k.kind;
    return CategoryKind::None;
}

namespace {

class Walk {
  public:
    explicit Walk(CatalogueObserver& observer) : observer_(observer) {}

    void Run() {
        file_.Assign(kCatalogueFile);
        file_.Reset();
        if (!Ok(0) || !Read()) return;
        observer_.OnTitle(number_, line_.view());

        int category = 0;
        for (;;) {
            if (!Read()) return;
            bool dataEnded = false;
            // The end of the data is tested only behind an empty line, so text on the last line is
            // still handled first.
            while (line_.empty()) {
                // Data that ends before the end line ends the catalogue as that line would.
                bool end = file_.Eof();
                if (!Ok(number_)) return;
                if (end) {
                    dataEnded = true;
                    break;
                }
                if (!Read()) return;
            }
            if (dataEnded) {
                observer_.OnMissingEnd();
                break;
            }
            if (line_[0] == '_') {
                if (!Block(++category)) return;
                // Block has already read this line, so an end line here is caught just below
                // without another read.
                if (!line_.empty() && line_[0] == '_')
                    observer_.OnDroppedLine(number_, line_.view());
            }
            if (line_ == kEndLine) {
                observer_.OnEndLine(number_);
                break;
            }
        }
        file_.Close();
        Ok(number_);
    }

  private:
    // False once an operation has failed (and the observer was told).
    bool Ok(int line) {
        if (io::Pending() == 0) return true;
        observer_.OnReadFailed(line);
        return false;
    }
    bool Read() {
        file_.ReadLn(line_);
        // The number goes up before the test, so a failed read is reported at the line it was
        // meant to fetch.
        return Ok(++number_);
    }

    // A block from its category line; leaves line_ at the line that ended its articles.
    bool Block(int category) {
        // A thirteenth category is still read to its end, which keeps the walk in step with the
        // file.
        const bool kept = category <= kCategoryCount;
        // The clamp keeps substr from throwing on a short line: "_04Cheats" gives "Cheats", a lone
        // "_" an empty title.
        std::string_view title = line_.view().substr(std::min<std::size_t>(3, line_.size()));
        if (kept)
            observer_.OnCategory(number_, category, title);
        else
            observer_.OnDroppedCategory(number_, category, title);
        if (!Read()) return false;
        if (kept) observer_.OnKind(number_, line_.view(), KindOf(line_.view()));
        if (!Read()) return false;
        if (kept) observer_.OnFile(number_, FileRole::CategoryFile, line_.view());
        // The second read fetches the first "*", or the line that ends a block without articles.
        if (!Read() || !Read()) return false;  // the first is always ignored
        int article = 0;
        while (line_ == "*") {
            ++article;
            const bool room = kept && article <= kMaxArticles;
            // Testing for exactly 61 tells the observer once, however many articles follow.
            if (kept && article == kMaxArticles + 1) observer_.OnDroppedArticles(number_);
            if (!Read()) return false;
            if (room) observer_.OnArticle(number_, article, line_.view());
            if (!Read()) return false;
            if (room) observer_.OnFile(number_, FileRole::FirstPart, line_.view());
            if (!Read()) return false;
            if (room)
                observer_.OnFile(
                    number_, line_ == kNoSecondPart ? FileRole::NoSecondPart : FileRole::SecondPart,
                    line_.view());
            if (!Read()) return false;
        }
        return true;
    }

    CatalogueObserver& observer_;
    TextFile file_;
    ShortText line_;
    int number_ = 0;
};

}  // namespace

void WalkCatalogue(CatalogueObserver& observer) {
    Walk(observer).Run();
}
