/*
 * Plays an animated image file in a hosted QLabel. The view owns the QMovie and the label merely
 * points to it, so the label is detached before a movie is destroyed or replaced.
 */
#include "platform/ui/MovieView.h"

#include <QImageReader>
#include <QLabel>
#include <QMovie>

namespace platform {

MovieView::MovieView(const Rect& frame) : HostedView(new QLabel, frame)
{
    label()->setAlignment(Qt::AlignCenter);
}

MovieView::~MovieView()
{
    // The label may be gone already; otherwise it must let go before m_movie is destroyed.
    if (label())
        label()->setMovie(nullptr);
}

QLabel* MovieView::label() const { return static_cast<QLabel*>(widget()); }

bool MovieView::setMovieFile(const QString& path)
{
    if (label())
        label()->setMovie(nullptr);
    m_movie.reset();
    if (path.isEmpty())
        return true;
    // The first frame must be readable: a header alone is not a movie.
    QImageReader reader(path);
    if (!reader.canRead() || reader.read().isNull())
        return false;
    auto movie = std::make_unique<QMovie>(path);
    if (!movie->isValid())
        return false;
    m_movie = std::move(movie);
    if (label())
        label()->setMovie(m_movie.get());
    return true;
}

bool MovieView::hasMovie() const { return bool(m_movie); }

void MovieView::start()
{
    ++m_starts;
    if (!m_movie)
        return;
    // Starting a running movie does nothing and a paused one resumes, so stopping first makes it
    // begin at the first frame.
    m_movie->stop();
    m_movie->start();
}

void MovieView::stop()
{
    if (m_movie)
        m_movie->stop();
}

bool MovieView::isPlaying() const { return m_movie && m_movie->state() == QMovie::Running; }

} // namespace platform
