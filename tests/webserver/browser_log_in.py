#!/usr/bin/python3
"""Walks the web report server's road in headless Chromium: the welcome
page, the language page, the English log-in page, the main menu and the
log-out. Arguments: the server's base address and a log-on word.
Exits 0 when every page is the one expected, else prints why and exits 1."""
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select


def main():
    base, word = sys.argv[1], sys.argv[2]
    options = webdriver.ChromeOptions()
    for a in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu"):
        options.add_argument(a)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get(base + "/")
        assert "Welcome to - Ovira System Web Service" in driver.page_source, "welcome page"
        driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
        # Language mode "0": the browser chooses.
        Select(driver.find_element(By.NAME, "MENU")).select_by_visible_text("English Report")
        driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
        assert "Please insert User and Password" in driver.page_source, "English log-in page"
        assert "CMD_LOGIN_ENG" not in driver.current_url or "?" not in driver.current_url
        driver.find_element(By.NAME, "LOGIN").send_keys("@" + word)
        driver.find_element(By.NAME, "PASSWORD").send_keys("@" + word)
        driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
        assert "Please select menu for do report" in driver.page_source, "main menu"
        assert word not in driver.current_url, "the word stands in the address"
        key = driver.find_element(By.NAME, "LOGINUSER").get_attribute("value")
        assert len(key) == 32, "session key"
        Select(driver.find_element(By.NAME, "MENU")).select_by_visible_text("Log Out")
        driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
        assert "Select language for Report" in driver.page_source, "start page after the log-out"
    except AssertionError as e:
        print("browser road failed at:", e, "\n", driver.current_url, "\n", driver.page_source)
        return 1
    finally:
        driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
