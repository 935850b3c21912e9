#pragma once
// What the screens say when a request fails or a list comes back empty.
struct ReplyTexts {
    static constexpr const char* kServerError = "服务器错误，请稍后重试";
    static constexpr const char* kNetworkError = "网络连接失败";
    static constexpr const char* kNoData = "没有数据";
    // The phone message and interaction lists' word for a request that never got through.
    static constexpr const char* kNetworkUnreachable = "网络无法连接!";
};
