#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

// A small web server on 127.0.0.1 at a port of the system's choosing that records
// the first line of every request (and every connection that sends none) and
// answers each with one byte of text. It stops with the object; a connection is
// given at most two seconds.
class RequestListener
{
public:
    RequestListener();
    ~RequestListener();
    RequestListener(const RequestListener&) = delete;
    RequestListener& operator=(const RequestListener&) = delete;

    bool listening() const { return m_socket >= 0; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    QStringList requests() const;

private:
    void serve();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QStringList m_requests;
    std::thread m_thread;
};

// The files of tests/data/outside/make-files.py: one for each way a document can
// reach outside itself (linked pictures, fields, links, external workbooks, web
// services, a web page's style sheets, pictures and frames), naming addresses under
// baseUrl and the local files of secretFolder, which all hold token; and "macro
// document.xml", whose macros would leave Load, Print and Close in markFolder.
struct OutsideFiles
{
    QString folder;
    QString secretFolder;
    QString markFolder;
    QString token;
    QStringList documents; // every file but the two below, full paths
    QString macroDocument;
    QString localPictureDocument; // an RTF picture field naming a local file
};
OutsideFiles makeOutsideFiles(const QString& folder, const QString& baseUrl);
