// The reader's two blocks, the catalogue table and the article buffer, made
// for the life of the object as the reader's start-up makes them (zeroed),
// and given back at its end, when the blocks in use before are in use again:
// for the programs, tests, benchmarks and fuzzers that run the reader's issue
// code outside the reader.
#pragma once

#include <memory>

#include "viewer/issue/article_buffer.h"
#include "viewer/issue/catalogue.h"

class ReaderBlocks {
  public:
    ReaderBlocks()
        : table_(std::make_unique<CategoryRecord[]>(kCategoryCount)),
          buffer_(std::make_unique<char[]>(kArticleBufferSize)) {
        IssueCatalogue = table_.get();
        ArticleBuffer = buffer_.get();
    }
    ~ReaderBlocks() {
        IssueCatalogue = oldTable_;
        ArticleBuffer = oldBuffer_;
    }
    ReaderBlocks(const ReaderBlocks&) = delete;
    ReaderBlocks& operator=(const ReaderBlocks&) = delete;

  private:
    CategoryRecord* oldTable_ = IssueCatalogue;
    char* oldBuffer_ = ArticleBuffer;
    std::unique_ptr<CategoryRecord[]> table_;
    std::unique_ptr<char[]> buffer_;
};
