/*
 * Holds the shared article pointer, null until a block is assigned.
 */
#include "article_buffer.h"

char* ArticleBuffer = nullptr;
