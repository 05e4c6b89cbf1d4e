/*
 * Holds the site's browser script as one string, which the exporter writes out as a file. The
 * script runs once per full page load, inside a function that keeps the track list, the current
 * track and the started flag to itself. Following a link replaces just the main element, so the
 * audio element, these variables and the listeners on the document live on from page to page. The
 * document's click listener finds links by looking upwards from the click, and so it also serves
 * links in content swapped in later; pictures in that content have to be fitted again, which swap
 * does itself.
 */
#include "export_script.h"

namespace site {
namespace {

// The text must not contain the closing sequence of the raw literal, a bracket followed by js and
// a quote. Track files and labels are split at spaces, so neither may contain one. The track
// number wraps: with 4 tracks, previous from track 0 gives (-1 + 4) % 4 = 3. firstTouch listens in
// the capture phase, so it sees the click before the button does, and leaves music buttons to act
// themselves. In fit, a picture 320 wide in a figure 700 wide gets floor(2.18) = 2 and is drawn
// 640 wide; one without data-width or data-height keeps its size.
constexpr std::string_view kScript =
    R"js(// The exported issue's script: music across pages, one page shell, pictures.
(function () {
  'use strict';
  var doc = document;
  doc.documentElement.classList.add('js');

  // ---- Music: one player, the menu's four buttons.
  var audio = doc.querySelector('.player audio');
  var tracks = [], labels = [], current = 0, started = false;
  var now = doc.querySelector('.player .now');

  function say(text) { if (now) now.textContent = text; }
  function play() {
    started = true;
    var promise = audio.play();
    say('Playing ' + labels[current]);
    if (promise) promise.catch(function () { say('The browser did not play ' + labels[current]); });
  }
  function choose(n) {
    current = (n + tracks.length) % tracks.length;
    audio.src = tracks[current];
    play();
  }
  var actions = {
    previous: function () { choose(current - 1); },
    stop: function () { started = true; audio.pause(); say('Stopped'); },
    play: play,
    next: function () { choose(current + 1); }
  };
  function firstTouch(event) {
    doc.removeEventListener('click', firstTouch, true);
    doc.removeEventListener('keydown', firstTouch, true);
    if (started) return;
    var target = event.target;
    if (target.closest && target.closest('button[data-music]')) return;  // the button acts itself
    play();
  }
  if (audio && audio.dataset.tracks) {
    tracks = audio.dataset.tracks.split(' ');
    labels = (audio.dataset.labels || '').split(' ');
    audio.removeAttribute('controls');
    var controls = doc.querySelector('.player .controls');
    controls.hidden = false;
    controls.addEventListener('click', function (event) {
      var button = event.target.closest('button[data-music]');
      if (button && actions[button.dataset.music]) actions[button.dataset.music]();
    });
    audio.addEventListener('error', function () { say('The browser cannot play ' + labels[current]); });
    doc.addEventListener('click', firstTouch, true);
    doc.addEventListener('keydown', firstTouch, true);
  }

  // ---- Pictures: whole multiples of their size, full size on a click.
  function fit(root) {
    root.querySelectorAll('figure.picture img').forEach(function (img) {
      var w = +img.dataset.width, h = +img.dataset.height;
      if (!w || !h) return;
      var room = img.closest('figure').clientWidth;
      var scale = Math.max(1, Math.min(4, Math.floor(room / w)));
      img.style.width = (w * scale) + 'px';
      img.style.height = (h * scale) + 'px';
    });
  }
  function showFull(link) {
    var img = link.querySelector('img');
    var dialog = doc.createElement('dialog');
    dialog.className = 'full-picture';
    dialog.setAttribute('aria-label', img.alt);
    var big = doc.createElement('img');
    big.src = img.getAttribute('src');
    big.alt = img.alt;
    var w = +img.dataset.width, h = +img.dataset.height;
    var scale = Math.max(1, Math.floor(Math.min((innerWidth - 40) / w, (innerHeight - 80) / h)));
    big.style.width = (w * scale) + 'px';
    big.style.height = (h * scale) + 'px';
    var close = doc.createElement('button');
    close.type = 'button';
    close.textContent = 'Close';
    dialog.append(close, big);
    dialog.addEventListener('click', function () { dialog.close(); });
    dialog.addEventListener('close', function () { dialog.remove(); link.focus(); });
    doc.body.append(dialog);
    dialog.showModal();
  }

  // ---- One shell: the content of a page of the site swapped in.
  var folder = location.pathname.replace(/[^\/]*$/, '');
  var swaps = location.protocol !== 'file:' && window.fetch && window.DOMParser && history.pushState;

  function pageOf(link) {
    if (link.target || link.hasAttribute('download')) return null;
    var url = new URL(link.href, location.href);
    if (url.origin !== location.origin || url.pathname.indexOf(folder) !== 0) return null;
    if (!/\.html$/.test(url.pathname) || url.pathname.slice(folder.length).indexOf('/') >= 0) return null;
    if (url.pathname === location.pathname && url.hash) return null;  // a place on this page
    return url;
  }
  function swap(url, push) {
    return fetch(url.href).then(function (response) {
      if (!response.ok) throw new Error(response.statusText);
      return response.text();
    }).then(function (text) {
      var next = new DOMParser().parseFromString(text, 'text/html');
      var content = next.querySelector('main');
      if (!content) throw new Error('no content');
      doc.querySelector('main').replaceWith(doc.adoptNode(content));
      doc.title = next.title;
      if (push) history.pushState(null, '', url.href);
      window.scrollTo(0, 0);
      content.focus({ preventScroll: true });
      fit(content);
    }).catch(function () { location.href = url.href; });
  }
  doc.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.ctrlKey ||
        event.shiftKey || event.altKey) return;
    var link = event.target.closest('a[href]');
    if (!link) return;
    if (link.closest('figure.picture')) {
      event.preventDefault();
      showFull(link);
      return;
    }
    if (!swaps) return;
    var url = pageOf(link);
    if (!url) return;
    event.preventDefault();
    swap(url, true);
  });
  if (swaps) {
    history.replaceState(null, '', location.href);
    window.addEventListener('popstate', function () { swap(new URL(location.href), false); });
  }
  // What scrolls into view (a focused link, a found text) stays clear of
  // the music bar at the foot of the window.
  var bar = doc.querySelector('footer.bar');
  function clearOfBar() {
    if (bar) doc.documentElement.style.scrollPaddingBottom = (bar.offsetHeight + 8) + 'px';
  }
  window.addEventListener('resize', function () { fit(doc); clearOfBar(); });
  fit(doc);
  clearOfBar();
})();
)js";

}  // namespace

// The view points at static storage and stays valid for the whole run. In the script, a swap that
// fails at any step (a bad status, no main element in the answer) ends in an ordinary load of the
// same address, so a link still leads somewhere. Going back calls swap without pushing, since a
// push there would add an entry and cut off the way forward.
std::string_view SiteScript() {
    return kScript;
}

}  // namespace site
