#include "replay/threadsafepattern.h"

#include <QtGlobal>

#if defined(Q_OS_WIN) && defined(Q_CC_MINGW)
namespace {

// Qt reads the variable once, when it compiles the first pattern of the
// process; a static initializer runs before any of that. Linked into every
// program that makes a pattern through threadSafePattern().
void turnPatternJitOff()
{
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
}
Q_CONSTRUCTOR_FUNCTION(turnPatternJitOff)

} // namespace
#endif

QRegularExpression threadSafePattern(const QString &pattern, QRegularExpression::PatternOptions options)
{
    return QRegularExpression(pattern, options);
}
