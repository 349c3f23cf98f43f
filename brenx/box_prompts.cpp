/*
 * Passes each prompt to MessageBox over the stored parent, a QPointer that becomes null if that
 * widget is destroyed.
 */
#include "brenx/box_prompts.h"

#include "brenx/message_box.h"

namespace brenx {

void BoxPrompts::critical(const QString& title, const QString& text)
{
    MessageBox::critical(parent_, title, text);
}

bool BoxPrompts::question(const QString& title, const QString& text)
{
    return MessageBox::question(parent_, title, text);
}

} // namespace brenx
