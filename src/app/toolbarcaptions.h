#ifndef VELKARO_TOOLBARCAPTIONS_H
#define VELKARO_TOOLBARCAPTIONS_H

#include <cstddef>

// Captions of the five tool bar entries in tool bar order, one list per
// interface language. They are plain texts, not tr(): retranslateUi leaves
// the tool bar alone, and the language switch rewrites the captions by
// position from these lists.
namespace ToolBarCaptions {

constexpr std::size_t count = 5;

inline constexpr const char *russian[count] = {
    "Открыть другую директорию",
    "Обновить",
    "Выбрать все",
    "Отменить выбор",
    "Удалить выбранное",
};

inline constexpr const char *english[count] = {
    "Open Directory",
    "Refresh",
    "Select All",
    "Cancel selection",
    "Remove selected",
};

} // namespace ToolBarCaptions

#endif
