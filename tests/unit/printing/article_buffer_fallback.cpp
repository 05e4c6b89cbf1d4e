// The article buffer, for builds of the printing tests without the reader's own.
#include "article_buffer.h"

char* ArticleBuffer = nullptr;
