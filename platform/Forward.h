#pragma once
// The platform types most screens hold only by pointer or reference, declared once so that a
// header need not pull in their definitions.
namespace pf {
class Button;
class Control;
class HttpRequest;
class Image;
class ImageView;
class Label;
struct Notification;
class ScrollView;
class TableView;
class TextField;
class TextView;
class Timer;
class View;
class ViewController;
class WebView;
} // namespace pf
