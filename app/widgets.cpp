/*
 * Small Qt widgets: a picture box that shows one of several pixmaps, an underlined label drawn as
 * a link, and a frame with a rounded border. The box and the label emit clicked() on a left press
 * and still pass every press on to their Qt base class.
 */
#include "app/widgets.h"

#include <QMouseEvent>
#include <QPainter>

#include "layout/form_layout.h"

namespace app {

PictureBox::PictureBox(std::vector<QPixmap> images, std::optional<QColor> fill, QWidget* parent)
    : QWidget(parent), images_(std::move(images)), fill_(fill) {
  // The box is fixed to the first image's size in device-independent pixels, so a high-density
  // pixmap keeps its logical size. With no images, the size is left to the layout.
  if (!images_.empty()) setFixedSize(images_.front().deviceIndependentSize().toSize());
}

void PictureBox::SetImage(int index) {
  // Repaints only on a change. Any index is accepted, and one out of range shows nothing.
  if (index == index_) return;
  index_ = index;
  update();
}

const QPixmap* PictureBox::Shown() const {
  // A negative or past-the-end index gives null, so paintEvent draws only the fill, if one is set.
  if (index_ < 0 || static_cast<std::size_t>(index_) >= images_.size()) return nullptr;
  return &images_[static_cast<std::size_t>(index_)];
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (fill_) p.fillRect(rect(), *fill_);
  if (const QPixmap* image = Shown()) p.drawPixmap(0, 0, *image);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Q_EMIT clicked();
  QWidget::mousePressEvent(event);
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Q_EMIT clicked();
  QLabel::mousePressEvent(event);
}

void RoundedFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const layout::Rgb border = layout::kFrameBorder;
  p.setPen(QPen(QColor(border.r, border.g, border.b), 1));
  p.setBrush(fill_);
  // The half-pixel inset puts the 1-pixel pen on pixel centres, so the antialiased border stays
  // sharp and is not clipped at the widget's edge.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), layout::kFrameRadius,
                    layout::kFrameRadius);
}

}  // namespace app
