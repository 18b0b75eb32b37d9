/*
 * Turns the boost::system::system_error that opening, writing or committing a synced_file may
 * throw into an error code and a false return.
 */
#include "atomic_file.hpp"

#include <boost/system/system_error.hpp>

namespace transport::detail {

namespace {

// Only boost::system::system_error is caught; any other exception still reaches the caller.
template <class Step>
bool checked(Step step, boost::system::error_code& ec)
{
    try {
        step();
        return true;
    } catch (const boost::system::system_error& failure) {
        ec = failure.code();
        return false;
    }
}

} // namespace

bool atomic_file::open(const std::string& target, boost::system::error_code& ec)
{
    // An earlier file is dropped first, so after a failed open file_ stays empty.
    file_.reset();
    return checked([this, &target] { file_.emplace(target); }, ec);
}

bool atomic_file::write(const char* data, std::size_t size, boost::system::error_code& ec)
{
    return checked([this, data, size] { file_->write(data, size); }, ec);
}

bool atomic_file::commit(boost::system::error_code& ec)
{
    return checked([this] { file_->commit(); }, ec);
}

} // namespace transport::detail
