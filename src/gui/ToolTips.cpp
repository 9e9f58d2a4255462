/*
 * Gives a widget a tool tip that shows after 1 ms and stays up for a minute, by pairing a duration
 * with a shared proxy style that shortens the wake-up delay.
 */
#include "gui/ToolTips.h"

#include <QProxyStyle>
#include <QWidget>

namespace {

constexpr int kToolTipDuration = 60000;

class ImmediateToolTips : public QProxyStyle {
  public:
    // Only the wake-up delay is changed; every other hint is answered by the proxied style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void giveToolTip(QWidget* widget, const QString& tip) {
    widget->setToolTip(tip);
    widget->setToolTipDuration(kToolTipDuration);
    // One style for every such widget, for as long as the program runs.
    static QStyle* const immediateToolTips = new ImmediateToolTips;
    widget->setStyle(immediateToolTips);
}
